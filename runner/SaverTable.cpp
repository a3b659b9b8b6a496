#include "runner/SaverTable.h"

#include "host/screenhack.h"
#include "platform/Bundle.h"

#include <QFileInfo>

SaverTable SaverTable::of(Bundle &bundle)
{
    SaverTable t;
    QString symbol = QFileInfo(bundle.bundlePath()).completeBaseName().toLower() + "_drowsel_function_table";
    t.m_table = static_cast<drowsel_function_table *>(bundle.dataPointerForName(symbol));
    return t;
}

const XrmOptionDescRec *SaverTable::options() const
{
    return m_table ? m_table->options : nullptr;
}

QString SaverTable::preferencesDomain() const
{
    return QStringLiteral("org.drowsel.") + QString::fromUtf8(m_table && m_table->progclass ? m_table->progclass : "");
}
