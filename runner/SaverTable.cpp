#include "runner/SaverTable.h"

#include "host/screenhack.h"
#include "platform/Bundle.h"
#include "platform/SaverNames.h"

SaverTable SaverTable::of(Bundle &bundle)
{
    SaverTable t;
    QString symbol = SaverNames::tableSymbol(bundle.bundlePath());
    t.m_table = static_cast<drowsel_function_table *>(bundle.dataPointerForName(symbol));
    return t;
}

const XrmOptionDescRec *SaverTable::options() const
{
    return m_table ? m_table->options : nullptr;
}
