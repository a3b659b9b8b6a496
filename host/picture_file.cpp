// Picture files decoded into memory for hacks, upright and no larger than asked.
#include <drowsel/picture.h>

#include "ombrel/ombrel_private.h"
#include "platform/ImageFile.h"

#include <cstdlib>
#include <cstring>

Bool drowsel_read_picture_file(const char *filename, int max_width, int max_height, Bool cover_p,
                               drowsel_picture *ret)
{
    if (!ret)
        return False;
    *ret = drowsel_picture{0, 0, nullptr};
    if (!filename)
        return False;
    std::optional<ImageFile> file = ImageFile::open(QString::fromUtf8(filename));
    if (!file)
        return False;
    const bool limited = max_width > 0 && max_height > 0;
    const bool quarterTurned = file->orientation() >= 5 && file->orientation() <= 8;
    // The decoder works on the picture as stored: a quarter turn swaps the sides it must cover.
    QSize cover = quarterTurned ? QSize(max_height, max_width) : QSize(max_width, max_height);
    QImage stored = file->decode(limited ? cover : QSize());
    if (stored.isNull())
        return False;
    // Formats that cannot decode at a reduced size come out whole, and a decoder covers the box where the
    // caller may want the picture inside it: scale down here.
    if (limited) {
        QSize target =
            stored.size().scaled(cover, cover_p ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
        if (target.width() < stored.width())
            stored = stored.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QImage shown = ombrel_upright_picture(stored, file->orientation()).convertToFormat(QImage::Format_RGB32);
    const size_t rowBytes = size_t(shown.width()) * 4;
    auto *pixels = static_cast<unsigned int *>(std::malloc(rowBytes * size_t(shown.height())));
    if (!pixels)
        return False;
    for (int y = 0; y < shown.height(); ++y)
        std::memcpy(reinterpret_cast<char *>(pixels) + rowBytes * size_t(y), shown.constScanLine(y), rowBytes);
    *ret = drowsel_picture{shown.width(), shown.height(), pixels};
    return True;
}

void drowsel_free_picture(drowsel_picture *picture)
{
    if (!picture)
        return;
    std::free(picture->pixels);
    *picture = drowsel_picture{0, 0, nullptr};
}
