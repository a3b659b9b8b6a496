#include <drowsel/latin1.h>

#include <gtest/gtest.h>

#include <string>

TEST(Latin1, FromUtf8InPlace)
{
    struct Case {
        const char *utf8, *latin1;
    } cases[] = {
        {"abc", "abc"},
        {"\xc3\xa4\xc3\xbf", "\xe4\xff"},                     // the last of Latin-1
        {"\xc4\x80\xe2\x82\xac\xf0\x9f\x98\x80", "???"},       // past it
        {"\xe4x", "\xe4x"},                                    // not UTF-8: kept
        {"a\xe2\x82", "a\xe2\x82"},                            // cut short at the end
        {"", ""},
    };
    for (const Case &c : cases) {
        std::string text = c.utf8;
        EXPECT_EQ(std::string(drowsel_utf8_to_latin1(text.data())), c.latin1) << c.utf8;
    }
    EXPECT_EQ(drowsel_utf8_to_latin1(nullptr), nullptr);
}
