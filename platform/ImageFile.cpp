// Picture files through QImageReader, read from memory so that the whole file is checked once.
#include "platform/ImageFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

namespace {

// Files larger than this are not read at all.
constexpr qint64 kMaxFileBytes = 512LL * 1024 * 1024;

// The EXIF tag that stands for a reader's transformation.
int exifOrientation(QImageIOHandler::Transformations t)
{
    switch (int(t)) {
    case QImageIOHandler::TransformationMirror: return 2;
    case QImageIOHandler::TransformationRotate180: return 3;
    case QImageIOHandler::TransformationFlip: return 4;
    case QImageIOHandler::TransformationFlipAndRotate90: return 5;
    case QImageIOHandler::TransformationRotate90: return 6;
    case QImageIOHandler::TransformationMirrorAndRotate90: return 7;
    case QImageIOHandler::TransformationRotate270: return 8;
    default: return 0;
    }
}

// A JPEG decoder fills a cut-off picture with grey and calls it a success; a whole JPEG has its
// end-of-image marker after its last start-of-scan (inside scan data 0xFF is always escaped).
bool jpegComplete(const QByteArray &data)
{
    // Searched from the end, where the marker normally sits, rather than scanning the whole file.
    const qsizetype eoi = data.lastIndexOf(QByteArrayView("\xff\xd9", 2));
    if (eoi < 0)
        return false;
    const qsizetype sos = data.indexOf(QByteArrayView("\xff\xda", 2));
    return sos >= 0 && sos < eoi && data.indexOf(QByteArrayView("\xff\xda", 2), eoi) < 0;
}

// A BMP decoder draws what it has of a cut-off file. Where the layout is plain (no compression, or bit
// fields) the pixel rows must all be there; and no file may be shorter than its header says.
bool bmpComplete(const QByteArray &data)
{
    if (data.size() < 34)
        return false;
    auto u32 = [&](int at) { return qFromLittleEndian<quint32>(data.constData() + at); };
    auto u16 = [&](int at) { return qFromLittleEndian<quint16>(data.constData() + at); };
    if (u32(2) > quint32(data.size()))
        return false;
    if (u32(14) < 40) // the old OS/2 header: sizes are 16-bit, no compression
        return true;
    const qint64 width = qint32(u32(18)), height = qAbs(qint64(qint32(u32(22))));
    const quint32 bpp = u16(28), compression = u32(30);
    if (compression != 0 && compression != 3)
        return true;
    // Both factors come from the header and can be near 2^47 and 2^31: compare by division, which cannot
    // overflow, rather than multiplying.
    const qint64 stride = ((qint64(bpp) * width + 31) / 32) * 4;
    const qint64 pixelBytes = qint64(data.size()) - qint64(u32(10));
    return pixelBytes >= 0 && (height == 0 || stride <= pixelBytes / height);
}

// A GIF decoder shows what it has of a cut-off first frame. Walk the blocks up to the end of the first
// image's data: every block must be there.
bool gifComplete(const QByteArray &data)
{
    const qsizetype n = data.size();
    auto byte = [&](qsizetype at) { return quint8(data[at]); };
    auto skipSubBlocks = [&](qsizetype at) -> qsizetype {
        while (at < n && byte(at) != 0)
            at += 1 + byte(at);
        return at < n ? at + 1 : -1;
    };
    qsizetype at = 13;
    if (n < at)
        return false;
    if (byte(10) & 0x80)
        at += 3 * (qsizetype(1) << ((byte(10) & 7) + 1));
    while (at < n) {
        switch (byte(at)) {
        case 0x21: // extension: label, then sub-blocks
            at = at + 2 <= n ? skipSubBlocks(at + 2) : -1;
            break;
        case 0x2c: { // image: descriptor, local table, code size, sub-blocks
            if (at + 10 > n)
                return false;
            quint8 flags = byte(at + 9);
            at += 10;
            if (flags & 0x80)
                at += 3 * (qsizetype(1) << ((flags & 7) + 1));
            return at + 1 <= n && skipSubBlocks(at + 1) >= 0;
        }
        default:
            return false;
        }
        if (at < 0)
            return false;
    }
    return false;
}

// Image plug-ins report damaged data on the log; the caller learns of it from the result alone.
struct QuietImageIO {
    QuietImageIO() : previous(qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {})) {}
    ~QuietImageIO() { qInstallMessageHandler(previous); }
    QtMessageHandler previous;
};

} // namespace

std::optional<ImageFile> ImageFile::open(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return std::nullopt;
    ImageFile f;
    f.m_data = file.readAll();
    if (f.m_data.isEmpty())
        return std::nullopt;
    if (f.m_data.startsWith("\xff\xd8") && !jpegComplete(f.m_data))
        return std::nullopt;
    if (f.m_data.startsWith("BM") && !bmpComplete(f.m_data))
        return std::nullopt;
    if (f.m_data.startsWith("GIF8") && !gifComplete(f.m_data))
        return std::nullopt;
    QuietImageIO quiet;
    QBuffer buffer(&f.m_data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    if (!reader.canRead())
        return std::nullopt;
    f.m_format = reader.format();
    f.m_size = reader.size();
    if (f.m_size.isValid() &&
        (f.m_size.isEmpty() || qint64(f.m_size.width()) * qint64(f.m_size.height()) > kMaxPixels))
        return std::nullopt;
    f.m_orientation = exifOrientation(reader.transformation());
    return f;
}

QImage ImageFile::decode(QSize maxSize) const
{
    QuietImageIO quiet;
    QByteArray data = m_data; // shares the bytes
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, m_format);
    reader.setAutoTransform(false);
    if (maxSize.isValid() && m_size.isValid() &&
        (m_size.width() > maxSize.width() || m_size.height() > maxSize.height()) &&
        reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(m_size.scaled(maxSize, Qt::KeepAspectRatioByExpanding));
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return QImage();
    if (qint64(image.width()) * qint64(image.height()) > kMaxPixels)
        return QImage();
    return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
}
