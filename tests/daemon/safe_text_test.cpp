// Text from other programs, made fit to show: nothing that reorders or controls the line, and a length cap.
#include "runner/SafeText.h"

#include <gtest/gtest.h>

namespace {

TEST(SafeText, ControlAndReorderingCharactersGoAndLengthsAreCapped)
{
    struct Case {
        QString text;
        int cap;
        QString shown;
    };
    const Case cases[] = {
        {"Firefox", 10, "Firefox"},
        {"\u202Eevil\u202C name", 20, "evil name"},
        {"a\u2066b\u2069c\u200Fd\u061Ce", 20, "abcde"},
        {"line\none\ttwo\r\u0007\u001b[31m", 30, "line one two [31m"},
        {"  spaced   out  ", 20, "spaced out"},
        {"\u00adsoft\u200bzero", 20, "softzero"},
        {"family \U0001F468\u200D\U0001F469", 20, "family \U0001F468\u200D\U0001F469"},
        {"abcdef", 6, "abcdef"},
        {"abcdefg", 6, "abcde\u2026"},
        {QString(1 << 20, 'x'), 8, QString(7, 'x') + QChar(0x2026)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.left(40).toStdString());
        EXPECT_EQ(safeText(c.text, c.cap), c.shown);
    }
}

} // namespace
