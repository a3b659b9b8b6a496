/*
 * Reads a saver's description file under the same byte bound as the config sheet and returns its
 * _description text as written, without building a sheet. description_raw joins the values of the
 * element's direct children.
 */
#include "sheet/DescriptionFile.h"

#include "sheet/DrowselConfigSheet.h"

#include <QFile>

#include <pugixml.hpp>

QString description_raw(const pugi::xml_node &node)
{
    QString raw;
    // Only direct children count; an element child adds nothing, as pugixml gives elements an
    // empty value.
    for (pugi::xml_node child : node.children())
        raw += QString::fromUtf8(child.value());
    return raw;
}

QString description_of_file(const QString &path)
{
    if (path.isEmpty())
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > DrowselConfigSheet::kMaxBytes)
        return QString();
    // Reading one byte past the bound catches a file that outgrew the size checked above.
    QByteArray text = file.read(DrowselConfigSheet::kMaxBytes + 1);
    if (text.size() > DrowselConfigSheet::kMaxBytes)
        return QString();
    pugi::xml_document doc;
    if (!doc.load_buffer(text.constData(), size_t(text.size()), pugi::parse_default | pugi::parse_comments))
        return QString();
    pugi::xml_node description = doc.document_element().child("_description");
    return description ? description_raw(description) : QString();
}
