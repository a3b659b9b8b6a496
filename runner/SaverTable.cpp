/*
 * Looks up the function table a bundle exports under the symbol that Bundle derives from its path
 * and keeps the pointer; a null pointer makes exists() false and options() null.
 */
#include "runner/SaverTable.h"

#include <drowsel/screenhack.h>
#include "platform/Bundle.h"
#include "platform/UserDefaults.h"

SaverTable SaverTable::of(Bundle &bundle)
{
    SaverTable t;
    QString symbol = Bundle::functionTableSymbol(bundle.bundlePath());
    t.m_table = static_cast<drowsel_function_table *>(bundle.dataPointerForName(symbol));
    return t;
}

const XrmOptionDescRec *SaverTable::options() const
{
    return m_table ? m_table->options : nullptr;
}
