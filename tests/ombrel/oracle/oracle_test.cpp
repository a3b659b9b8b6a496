// Every oracle case drawn by the X server and by the emulation, compared pixel by pixel. On a difference the
// two pictures and a map of the differing pixels are written as PNG files into the test's temporary folder.
#include "tests/ombrel/oracle/Oracle.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

namespace {

// Format_RGB32 holds pixels as 0xffRRGGBB, so the 24-bit drawing pixels get an ff top byte.
QImage picture(const std::vector<uint32_t> &pixels)
{
    QImage image(kOracleSize, kOracleSize, QImage::Format_RGB32);
    for (int y = 0; y < kOracleSize; y++)
        for (int x = 0; x < kOracleSize; x++)
            image.setPixel(x, y, 0xff000000u | pixels[size_t(y) * kOracleSize + size_t(x)]);
    return image;
}

// X's pixels dimmed, with the pixels that differ in red.
QImage differences(const std::vector<uint32_t> &expected, const std::vector<uint32_t> &actual)
{
    QImage image = picture(expected);
    for (int y = 0; y < kOracleSize; y++)
        for (int x = 0; x < kOracleSize; x++) {
            size_t i = size_t(y) * kOracleSize + size_t(x);
            // Matching pixels become a third of their grey level, so the red ones stand out:
            // white, grey 255, dims to 85.
            QRgb dim = qRgb(qGray(image.pixel(x, y)) / 3, qGray(image.pixel(x, y)) / 3, qGray(image.pixel(x, y)) / 3);
            image.setPixel(x, y, expected[i] == actual[i] ? dim : qRgb(255, 0, 0));
        }
    return image;
}

// Six hex digits, as the pixels are 24-bit; the buffer leaves room for the terminator.
std::string hex(uint32_t pixel)
{
    char text[16];
    snprintf(text, sizeof text, "%06x", pixel);
    return text;
}

class Oracle : public testing::TestWithParam<OracleCaseInfo> {};

} // namespace

TEST_P(Oracle, DrawsWhatTheXServerDraws)
{
    // Either side's error stops the test before the loop, since that side's pixels may then be
    // empty.
    const OracleCaseInfo &info = GetParam();
    OracleDrawing x = oracle_x_draw(info.name);
    ASSERT_TRUE(x.error.empty()) << "libX11: " << x.error;
    OracleDrawing emulated = oracle_emulated_draw(info.name);
    ASSERT_TRUE(emulated.error.empty()) << "emulation: " << emulated.error;

    size_t differing = 0, lit = 0;
    std::ostringstream first;
    for (size_t i = 0; i < x.pixels.size(); i++) {
        // Counts the pixels X changed from the background; a Near case's allowance is taken from
        // this count.
        lit += x.pixels[i] != kOracleBackground;
        // differing counts every difference, but only the first eight are written into the
        // message.
        if (x.pixels[i] != emulated.pixels[i] && differing++ < 8)
            first << " (" << i % kOracleSize << "," << i / kOracleSize << ") X " << hex(x.pixels[i]) << " emulation "
                  << hex(emulated.pixels[i]) << ";";
    }
    // Integer division: a Near case where X lit 250 pixels allows 2 to differ, and one where X lit
    // fewer than 100 allows none.
    size_t allowed = info.tolerance == OracleTolerance::Exact ? 0 : lit / 100;
    std::ostringstream exactMisses;
    for (auto [px, py] : x.exactPoints) {
        size_t i = size_t(py) * kOracleSize + size_t(px);
        // Points outside the pixmap index no pixel and are skipped.
        if (px >= 0 && py >= 0 && px < kOracleSize && py < kOracleSize && x.pixels[i] != emulated.pixels[i])
            exactMisses << " (" << px << "," << py << ")";
    }
    // Pictures are written only on failure: X's, the emulation's, and the map of differences, all
    // under one stem in the temporary folder.
    if (differing > allowed || !exactMisses.str().empty()) {
        std::string stem = testing::TempDir() + "oracle-" + info.name;
        picture(x.pixels).save(QString::fromStdString(stem + "-x.png"));
        picture(emulated.pixels).save(QString::fromStdString(stem + "-emulated.png"));
        differences(x.pixels, emulated.pixels).save(QString::fromStdString(stem + "-diff.png"));
        ADD_FAILURE() << info.name << ": " << differing << " pixels differ (allowed " << allowed << ", X lit " << lit
                      << ")" << (exactMisses.str().empty() ? "" : "; points required exact differ:")
                      << exactMisses.str() << "\nfirst:" << first.str() << "\npictures: " << stem
                      << "-{x,emulated,diff}.png";
    }
}

// The cases come from the emulated side's registry, and each test is named after its case; the
// test below checks the X side against it.
INSTANTIATE_TEST_SUITE_P(Cases, Oracle, testing::ValuesIn(oracle_emulated_cases()),
                         [](const testing::TestParamInfo<OracleCaseInfo> &info) { return info.param.name; });

TEST(OracleCases, BothSidesHoldTheSameUniquelyNamedCases)
{
    // The counts must match, the emulated names must be unique, and every X name must be among
    // them.
    std::vector<OracleCaseInfo> x = oracle_x_cases(), emulated = oracle_emulated_cases();
    ASSERT_EQ(x.size(), emulated.size());
    std::set<std::string> names;
    for (const OracleCaseInfo &c : emulated)
        EXPECT_TRUE(names.insert(c.name).second) << "two cases named " << c.name;
    for (const OracleCaseInfo &c : x)
        EXPECT_TRUE(names.count(c.name)) << c.name;
    EXPECT_FALSE(emulated.empty());
}
