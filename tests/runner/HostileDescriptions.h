#pragma once
// Descriptions a saver's sheet cannot be built from, put into a copy of the Testhack bundle.
#include "tests/TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

struct HostileDescription {
    const char *name;
    QByteArray xml;
    const char *says; // in the one line that tells why there is no sheet
};

inline std::vector<HostileDescription> hostileDescriptions()
{
    const QByteArray head = "<screensaver name=\"testhack\" _label=\"Testhack\">";
    const QByteArray tail = "<_description>x</_description></screensaver>";
    return {
        {"UnknownSwitch", head + "<boolean _label=\"Colour\" arg-set=\"-colour\"/>" + tail,
         "\"-colour\" not present in options"},
        {"DeepGroups", head + QByteArray("<vgroup>").repeated(10000) + QByteArray("</vgroup>").repeated(10000) + tail,
         "elements nested deeper than"},
        {"HugeAttribute", head + "<boolean _label=\"" + QByteArray(4 * 1024 * 1024, 'x') + "\" arg-set=\"-spin\"/>" + tail,
         "larger than"},
        {"NoDescription", head + "</screensaver>", "no _description"},
    };
}

// A copy of the bundle `from` in `dir`, under the same name, with `xml` as its description `xmlName`.
inline QString bundleWithDescription(const QString &from, const QString &dir, const QString &xmlName,
                                     const QByteArray &xml)
{
    QString to = dir + "/" + QFileInfo(from).fileName();
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString file = it.next();
        QString copy = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(copy).path());
        QFile::copy(file, copy);
    }
    QFile description(to + "/Contents/Resources/" + xmlName);
    description.open(QIODevice::WriteOnly | QIODevice::Truncate);
    description.write(xml);
    return to;
}

// A copy of the Testhack bundle as <dir>/Testhack.saver with `xml` as its description.
inline QString hostileTesthack(const QString &dir, const QByteArray &xml)
{
    return bundleWithDescription(TestSupport::testSaverPath("Testhack"), dir, "testhack.xml", xml);
}
