/*
 * Builds a bundle's table symbol and a saver's preferences domain from a path or progclass, and
 * recovers a progclass by stripping the shared prefix.
 */
#include "platform/SaverNames.h"

#include <QFileInfo>

namespace {
const QString kDomainPrefix = QStringLiteral("org.drowsel.");
}

namespace SaverNames {

QString tableSymbol(const QString &bundlePath)
{
    // completeBaseName drops only the last extension: "a.b.saver" gives "a.b".
    return QFileInfo(bundlePath).completeBaseName().toLower() + QStringLiteral("_drowsel_function_table");
}

QString preferencesDomain(const QString &progclass)
{
    return kDomainPrefix + progclass;
}

QString progclassOfDomain(const QString &domain)
{
    return domain.startsWith(kDomainPrefix) ? domain.mid(kDomainPrefix.size()) : QString();
}

} // namespace SaverNames
