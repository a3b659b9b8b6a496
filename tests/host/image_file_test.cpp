// Picture files drawn into pixmaps: fitted, centred, upright; anything that is not a whole, reasonable
// picture leaves the pixmap as it was.
#include <drowsel/grabscreen.h>
#include <drowsel/picture.h>
#include "platform/ImageFile.h"
#include "tests/TestDisplay.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr unsigned long kRed = 0xffff0000;

struct Picture : testing::Test {
    QTemporaryDir dir;
    TestDisplay t{8, 8};
    Pixmap p = None;
    GC gc = nullptr;

    void TearDown() override
    {
        if (gc)
            XFreeGC(t.dpy, gc);
        if (p)
            XFreePixmap(t.dpy, p);
    }
    void makeRedPixmap(int w, int h)
    {
        p = XCreatePixmap(t.dpy, t.window(), unsigned(w), unsigned(h), 32);
        XGCValues v;
        v.foreground = kRed;
        gc = XCreateGC(t.dpy, p, GCForeground, &v);
        XFillRectangle(t.dpy, p, gc, 0, 0, unsigned(w), unsigned(h));
    }
    unsigned long pixel(int x, int y)
    {
        XImage *image = XGetImage(t.dpy, p, x, y, 1, 1, AllPlanes, ZPixmap);
        unsigned long v = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return v;
    }
    bool allRed(int w, int h)
    {
        XImage *image = XGetImage(t.dpy, p, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
        bool red = true;
        for (int y = 0; y < h && red; ++y)
            for (int x = 0; x < w && red; ++x)
                red = XGetPixel(image, x, y) == kRed;
        XDestroyImage(image);
        return red;
    }
    QString path(const char *name) const { return dir.filePath(name); }
    QByteArray encode(const QImage &image, const char *format)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
        return bytes;
    }
    QString save(const char *name, const QByteArray &bytes)
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path(name);
    }
    Bool load(const QString &file, XRectangle *geom = nullptr)
    {
        return drowsel_load_image_file(XDefaultScreenOfDisplay(t.dpy), t.window(), p, file.toUtf8().constData(), geom);
    }
};

QImage filled(int w, int h, QRgb color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Sets the width and height a PNG's header claims, keeping the header's checksum right.
QByteArray pngClaiming(QByteArray png, quint32 width, quint32 height)
{
    qToBigEndian(width, png.data() + 16);
    qToBigEndian(height, png.data() + 20);
    quint32 crc = 0xffffffffu;
    for (int i = 12; i < 29; ++i) {
        crc ^= quint8(png[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
    }
    qToBigEndian(crc ^ 0xffffffffu, png.data() + 29);
    return png;
}

// A JPEG with an EXIF block whose only entry is the orientation tag, put right after the start marker.
QByteArray withOrientation(const QByteArray &jpeg, quint16 orientation)
{
    QByteArray exif("Exif\0\0MM\0\x2a\0\0\0\x08", 14);
    exif += QByteArray("\0\x01\x01\x12\0\x03\0\0\0\x01", 10); // one entry: 0x0112, SHORT, count 1
    exif += char(orientation >> 8);
    exif += char(orientation & 0xff);
    exif += QByteArray(6, '\0'); // value padding, no next directory
    QByteArray segment("\xff\xe1");
    segment += char((exif.size() + 2) >> 8);
    segment += char((exif.size() + 2) & 0xff);
    return jpeg.left(2) + segment + exif + jpeg.mid(2);
}

// A GIF of one color, written by hand (Qt reads GIF but does not write it): every pixel is sent as a
// clear code and a literal, so no code ever grows past three bits.
QByteArray gifOfOneColor(quint16 w, quint16 h, QRgb color)
{
    QByteArray g("GIF89a");
    auto u16 = [&](quint16 v) { g += char(v & 0xff); g += char(v >> 8); };
    u16(w);
    u16(h);
    g += char(0x80); // a global table of two colors
    g += char(0);
    g += char(0);
    g += char(qRed(color)); g += char(qGreen(color)); g += char(qBlue(color));
    g += QByteArray(3, '\0');
    g += char(0x2c);
    u16(0); u16(0); u16(w); u16(h);
    g += char(0);
    g += char(2); // minimum code size
    QByteArray codes;
    quint32 bits = 0;
    int nbits = 0;
    auto put = [&](int code) {
        bits |= quint32(code) << nbits;
        nbits += 3;
        while (nbits >= 8) {
            codes += char(bits & 0xff);
            bits >>= 8;
            nbits -= 8;
        }
    };
    for (int i = 0; i < w * h; ++i) {
        put(4);
        put(0);
    }
    put(5);
    if (nbits)
        codes += char(bits & 0xff);
    for (int at = 0; at < codes.size(); at += 255) {
        QByteArray block = codes.mid(at, 255);
        g += char(block.size());
        g += block;
    }
    g += char(0);
    g += char(0x3b);
    return g;
}

bool reddish(unsigned long p) { return ((p >> 16) & 0xff) > 180 && (p & 0xff) < 80; }
bool bluish(unsigned long p) { return (p & 0xff) > 180 && ((p >> 16) & 0xff) < 80; }

} // namespace

TEST_F(Picture, AMissingFileLeavesThePixmapAsItWas)
{
    makeRedPixmap(16, 16);
    XRectangle geom = {1, 2, 3, 4};
    EXPECT_EQ(load(path("missing.jpg"), &geom), False);
    EXPECT_TRUE(allRed(16, 16));
    EXPECT_EQ(geom.x, 1);
    EXPECT_EQ(osx_load_image_file(XDefaultScreenOfDisplay(t.dpy), t.window(), p, nullptr, nullptr), False);
}

TEST_F(Picture, FittedAndCentredWithBlackBands)
{
    for (const char *format : {"png", "jpg", "bmp", "gif"}) {
        makeRedPixmap(320, 320);
        // Qt does not write GIF: a 4 x 3 one has the same shape.
        QByteArray bytes = strcmp(format, "gif") ? encode(filled(640, 480, 0xff00ff00), format)
                                                 : gifOfOneColor(4, 3, 0xff00ff00);
        QString file = save((std::string("wide.") + format).c_str(), bytes);
        XRectangle geom = {};
        ASSERT_EQ(load(file, &geom), True) << format;
        EXPECT_EQ(geom.x, 0);
        EXPECT_EQ(geom.y, 40);
        EXPECT_EQ(geom.width, 320);
        EXPECT_EQ(geom.height, 240);
        for (int y : {0, 39, 280, 319})
            EXPECT_EQ(pixel(160, y), 0xff000000u) << format << " row " << y;
        for (int y : {40, 160, 279}) {
            unsigned long v = pixel(160, y);
            EXPECT_TRUE(((v >> 8) & 0xff) > 200 && ((v >> 16) & 0xff) < 50) << format << " row " << y << std::hex << v;
        }
        XFreeGC(t.dpy, gc);
        XFreePixmap(t.dpy, p);
        p = None;
        gc = nullptr;
    }
}

TEST_F(Picture, TheFitComesFromTheFilesSizeWhateverTheDecoderShrinksItTo)
{
    // 300 x 200 into 100 x 100: a third of 200 is 66.67, so the rectangle is 66 high in every format.
    for (const char *format : {"png", "jpg", "bmp"}) {
        makeRedPixmap(100, 100);
        QString file = save((std::string("fit.") + format).c_str(), encode(filled(300, 200, 0xff00ff00), format));
        XRectangle geom = {};
        ASSERT_EQ(load(file, &geom), True) << format;
        EXPECT_EQ(geom.x, 0) << format;
        EXPECT_EQ(geom.y, 16) << format;
        EXPECT_EQ(geom.width, 100) << format;
        EXPECT_EQ(geom.height, 66) << format;
        XFreeGC(t.dpy, gc);
        XFreePixmap(t.dpy, p);
        p = None;
        gc = nullptr;
    }
}

TEST_F(Picture, AnOrientationSixJpegIsDrawnUpright)
{
    // Stored sideways: 200 x 100, red above, blue below. Turned a quarter clockwise to be seen, it is
    // 100 x 200 with blue on the left and red on the right.
    QImage stored = filled(200, 100, 0xffff0000);
    for (int y = 50; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            stored.setPixel(x, y, 0xff0000ff);
    QString file = save("sideways.jpg", withOrientation(encode(stored, "jpeg"), 6));
    auto opened = ImageFile::open(file);
    ASSERT_TRUE(opened);
    ASSERT_EQ(opened->orientation(), 6); // the tag is in the file

    makeRedPixmap(100, 200);
    XFillRectangle(t.dpy, p, gc, 0, 0, 100, 200);
    XRectangle geom = {};
    ASSERT_EQ(load(file, &geom), True);
    EXPECT_EQ(geom.x, 0);
    EXPECT_EQ(geom.y, 0);
    EXPECT_EQ(geom.width, 100);
    EXPECT_EQ(geom.height, 200);
    for (int y : {10, 100, 190}) {
        EXPECT_TRUE(bluish(pixel(20, y))) << std::hex << pixel(20, y);
        EXPECT_TRUE(reddish(pixel(80, y))) << std::hex << pixel(80, y);
    }
}

TEST_F(Picture, DamagedOrUnreasonableFilesLeaveThePixmapUntouched)
{
    QByteArray jpeg = encode(filled(64, 48, 0xff00ff00), "jpeg");
    QByteArray png = encode(filled(64, 48, 0xff00ff00), "png");
    QByteArray gif = gifOfOneColor(64, 48, 0xff00ff00);
    QByteArray bmp = encode(filled(64, 48, 0xff00ff00), "bmp");
    QByteArray bmpHuge = bmp;
    qToLittleEndian(qint32(20000), bmpHuge.data() + 18); // 20000 x 20000: 400 megapixels
    qToLittleEndian(qint32(20000), bmpHuge.data() + 22);
    // Rows of 2^31 pixels, 2^31 of them: the bytes the header asks for do not fit in 64 bits.
    QByteArray bmpOverflowing = bmp;
    qToLittleEndian(qint32(0x7fffffff), bmpOverflowing.data() + 18);
    qToLittleEndian(qint32(0x7fffffff), bmpOverflowing.data() + 22);
    qToLittleEndian(quint16(32), bmpOverflowing.data() + 28);
    struct Case {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"cut.jpg", jpeg.left(jpeg.size() / 2)},
        {"cut.png", png.left(png.size() - 20)},
        {"cut.gif", gif.left(gif.size() / 2)},
        {"cut.bmp", bmp.left(bmp.size() / 2)},
        {"lying.png", pngClaiming(png, 640, 480)},
        {"huge.png", pngClaiming(png, 12000, 12000)},
        {"huge.bmp", bmpHuge},
        {"overflowing.bmp", bmpOverflowing},
        {"text.jpg", QByteArray("this is not a picture\n")},
        {"empty.png", QByteArray()},
    };
    for (const Case &c : cases) {
        makeRedPixmap(32, 32);
        EXPECT_EQ(load(save(c.name, c.bytes)), False) << c.name;
        EXPECT_TRUE(allRed(32, 32)) << c.name;
        XFreeGC(t.dpy, gc);
        XFreePixmap(t.dpy, p);
        p = None;
        gc = nullptr;
    }
}

TEST_F(Picture, TheDesktopGrabLeavesTheDestinationAsItWas)
{
    makeRedPixmap(16, 16);
    drowsel_grab_desktop_image(XDefaultScreenOfDisplay(t.dpy), t.window(), p);
    osx_grab_desktop_image(XDefaultScreenOfDisplay(t.dpy), t.window(), p);
    EXPECT_TRUE(allRed(16, 16));
}

// Pictures decoded into memory (for OpenGL savers) come out upright, whatever their orientation tag, and no
// larger than the box asked for: covering it or inside it.
TEST_F(Picture, ReadIntoMemoryUprightAndSizedToTheBox)
{
    // Stored 200 x 100 in four quarters: red, green above; blue, white below.
    QImage stored(200, 100, QImage::Format_RGB32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            stored.setPixel(x, y, y < 50 ? (x < 100 ? 0xffff0000 : 0xff00ff00) : (x < 100 ? 0xff0000ff : 0xffffffff));
    const QByteArray jpeg = encode(stored, "jpeg");
    auto near = [](unsigned int pixel, QRgb want) {
        return std::abs(qRed(pixel) - qRed(want)) < 60 && std::abs(qGreen(pixel) - qGreen(want)) < 60 &&
               std::abs(qBlue(pixel) - qBlue(want)) < 60;
    };
    struct Case {
        int orientation;
        int width, height;
        QRgb topLeft, topRight;
    } cases[] = {
        {1, 200, 100, 0xffff0000, 0xff00ff00}, {2, 200, 100, 0xff00ff00, 0xffff0000},
        {3, 200, 100, 0xffffffff, 0xff0000ff}, {6, 100, 200, 0xff0000ff, 0xffff0000},
        {8, 100, 200, 0xff00ff00, 0xffffffff},
    };
    for (const Case &c : cases) {
        QString file = save("turned.jpg", withOrientation(jpeg, quint16(c.orientation)));
        drowsel_picture picture;
        ASSERT_EQ(drowsel_read_picture_file(file.toUtf8().constData(), 0, 0, True, &picture), True);
        ASSERT_EQ(picture.width, c.width) << c.orientation;
        ASSERT_EQ(picture.height, c.height) << c.orientation;
        EXPECT_TRUE(near(picture.pixels[10 * c.width + 10], c.topLeft)) << c.orientation;
        EXPECT_TRUE(near(picture.pixels[10 * c.width + c.width - 10], c.topRight)) << c.orientation;
        drowsel_free_picture(&picture);
        EXPECT_EQ(picture.pixels, nullptr);
    }
    // A 60 x 60 box: covered by 120 x 60, filled inside by 60 x 30; a PNG (which decodes whole) the same.
    for (const char *format : {"jpeg", "png"}) {
        QString file = save("box", encode(stored, format));
        for (Bool cover : {True, False}) {
            drowsel_picture picture;
            ASSERT_EQ(drowsel_read_picture_file(file.toUtf8().constData(), 60, 60, cover, &picture), True);
            EXPECT_EQ(picture.width, cover ? 120 : 60) << format;
            EXPECT_EQ(picture.height, cover ? 60 : 30) << format;
            drowsel_free_picture(&picture);
        }
    }
    drowsel_picture none;
    EXPECT_EQ(drowsel_read_picture_file(save("junk.jpg", "not a picture").toUtf8().constData(), 0, 0, True, &none),
              False);
    EXPECT_EQ(none.pixels, nullptr);
    EXPECT_EQ(drowsel_read_picture_file(nullptr, 0, 0, True, &none), False);
}
