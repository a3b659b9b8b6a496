#pragma once

#include "platform/PlatformExport.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// A picture file, read with Qt's image readers (every format the installed plug-ins know). The reader
// never turns the picture itself: the orientation tag is handed to the caller, which draws it upright.
// Files that are not pictures, are cut short, or claim more pixels than can reasonably be held are
// refused as a whole, never half-drawn.
class DROWSEL_PLATFORM_API ImageFile {
public:
    // Pictures of more pixels than this are refused without decoding.
    static constexpr qint64 kMaxPixels = 100'000'000;

    // Whether decoded pictures come out already turned by their orientation tag (never, here).
    static bool appliesOrientation() { return false; }

    // The file's first picture, header read; nothing when the file cannot be read, is not a picture, or
    // claims more than kMaxPixels pixels.
    static std::optional<ImageFile> open(const QString &path);

    // The stored size, before any turn.
    QSize size() const { return m_size; }
    // The orientation tag (1-8 as in EXIF), 0 when the file has none.
    int orientation() const { return m_orientation; }

    // The picture as stored (not turned), Format_RGB32. With a valid maxSize, decoded no larger than
    // needed to cover it (aspect ratio kept; some formats decode smaller much faster). A null image when
    // the data is damaged or incomplete.
    QImage decode(QSize maxSize = QSize()) const;

private:
    QByteArray m_data;
    QByteArray m_format;
    QSize m_size;
    int m_orientation = 0;
};
