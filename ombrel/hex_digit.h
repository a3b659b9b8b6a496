#pragma once

// The value of one hexadecimal digit of a colour text ("#RRGGBB"); any other character counts as 0, as
// the colour parsers of the emulation and of the XPM decoder read it.
inline int hex_digit(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}
