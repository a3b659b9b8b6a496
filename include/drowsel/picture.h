#pragma once

// Picture files decoded into memory, for hacks that draw pictures themselves (as OpenGL textures, say)
// rather than into a drawable. Nothing here touches a display, so a hack may decode on a thread of its own
// while its frames go on.

#include <drowsel/ombrel.h>

DROWSEL_BEGIN_DECLS

// A decoded picture, upright: width x height pixels 0xAARRGGBB (alpha 0xff) in rows top to bottom, with
// no padding between rows (in memory, on this little-endian system: blue, green, red, alpha).
struct drowsel_picture {
    int width, height;
    unsigned int *pixels;
};
typedef struct drowsel_picture drowsel_picture;

// Reads the picture file (UTF-8 path) in any format the system's image readers know (JPEG, PNG, WebP,
// GIF, BMP, ...), turned upright by its orientation tag and made no larger than needed to cover
// max_width x max_height when cover_p, or to fit inside it otherwise (aspect ratio kept; 0 or less: no
// limit). Camera pictures are decoded at the reduced size directly where the format allows, so a
// 24-megapixel JPEG never needs its full size in memory.
// Returns 0, with *ret left empty, when the file cannot be read, is not a whole picture, or claims more than
// 100 megapixels. Free the result with drowsel_free_picture.
Bool drowsel_read_picture_file(const char *filename, int max_width, int max_height, Bool cover_p,
                               drowsel_picture *ret);
void drowsel_free_picture(drowsel_picture *);

DROWSEL_END_DECLS
