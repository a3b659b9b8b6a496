// UTF-8 to the Latin-1 that X's 8-bit text functions draw.
#include <drowsel/latin1.h>

char *drowsel_utf8_to_latin1(char *text)
{
    if (!text)
        return text;
    auto *in = reinterpret_cast<unsigned char *>(text);
    auto *out = in;
    while (*in) {
        const unsigned char c = *in;
        // Length comes from the lead byte; a stray continuation byte or a byte from 0xf8 up gets 0
        // and is copied as it stands.
        const int length = c < 0x80 ? 1 : (c & 0xe0) == 0xc0 ? 2 : (c & 0xf0) == 0xe0 ? 3 : (c & 0xf8) == 0xf0 ? 4 : 0;
        unsigned long code = length <= 1 ? c : c & (0x3f >> (length - 1));
        bool whole = length > 0;
        for (int k = 1; whole && k < length; ++k) {
            whole = (in[k] & 0xc0) == 0x80; // a terminating null stops this too
            code = (code << 6) | (in[k] & 0x3f);
        }
        if (!whole) {
            *out++ = c;
            ++in;
            continue;
        }
        *out++ = code <= 0xff ? (unsigned char)code : '?';
        in += length;
    }
    *out = 0;
    return text;
}
