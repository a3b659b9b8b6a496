#pragma once

// Text for the emulated X fonts, whose 8-bit strings are Latin-1, from the UTF-8 that the C library (in a
// UTF-8 locale), files and programs give.

#include <drowsel/cdefs.h>

DROWSEL_BEGIN_DECLS

// Rewrites the UTF-8 text in place as Latin-1 (never longer): a character past Latin-1 becomes '?', and a
// byte that does not belong to a whole UTF-8 sequence is kept as it is. Returns text.
char *drowsel_utf8_to_latin1(char *text);

DROWSEL_END_DECLS
