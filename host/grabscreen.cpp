// Picture files and the desktop grab for the emulated display.
#include <drowsel/grabscreen.h>

#include "ombrel/ombrel_private.h"
#include "platform/ImageFile.h"

#include <QImage>

Bool drowsel_load_image_file(Screen *screen, Window, Drawable drawable, const char *filename, XRectangle *geom_ret)
{
    if (!filename || !drawable)
        return False;
    std::optional<ImageFile> file = ImageFile::open(QString::fromUtf8(filename));
    if (!file)
        return False;
    Display *dpy = XDisplayOfScreen(screen);
    int orientation = ImageFile::appliesOrientation() ? -1 : file->orientation();
    // Decode no larger than the picture will be shown: a camera picture need not be decoded whole.
    QSize max;
    if (file->size().isValid()) {
        int w, h;
        ombrel_picture_stored_size(drawable, file->size().width(), file->size().height(), orientation, &w, &h);
        max = QSize(w, h);
    }
    QImage picture = file->decode(max);
    if (picture.isNull())
        return False; // damaged: nothing has been drawn yet
    ombrel_draw_picture(dpy, drawable, picture, geom_ret, orientation, file->size());
    return True;
}

void drowsel_grab_desktop_image(Screen *, Window, Drawable)
{
}

Bool osx_load_image_file(Screen *screen, Window window, Drawable drawable, const char *filename, XRectangle *geom_ret)
{
    return drowsel_load_image_file(screen, window, drawable, filename, geom_ret);
}

void osx_grab_desktop_image(Screen *screen, Window window, Drawable drawable)
{
    drowsel_grab_desktop_image(screen, window, drawable);
}
