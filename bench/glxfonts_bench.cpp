// GL text: turning the title font into glyph display lists (one pixmap, one read-back and one glBitmap per
// character), and drawing a two-line title with them.
#include <drowsel/glxfonts.h>
#include "host/ImageViewHost.h"
#include "platform/PlatformLog.h"

#include <benchmark/benchmark.h>

#include <cstdio>

void startGuiApplication(int &argc, char **argv);
bool makeCurrentGLContext();
void releaseGLContext();

namespace {

constexpr const char *kTitleFont = "-*-helvetica-medium-r-normal-*-180-*";

// Members start in declaration order: display first, then dpy from it, then font from dpy;
// reordering the fields would read an unset dpy.
struct TitleFont {
    ImageDisplay display{640, 480};
    Display *dpy = display.dpy;
    XFontStruct *font = XLoadQueryFont(dpy, kTitleFont);
    ~TitleFont() { XFreeFont(dpy, font); }
};

void BM_BuildTitleFontLists(benchmark::State &state)
{
    TitleFont t;
    // Lists are reserved for codes 0 through last, so glyph c lands in list base + c; codes below
    // first stay empty.
    const int first = int(t.font->min_char_or_byte2), last = int(t.font->max_char_or_byte2);
    for (auto _ : state) {
        GLuint base = glGenLists(last + 1);
        // With a count of last - first + 1 starting at base + first, a font spanning 32..126 fills
        // lists base+32 through base+126.
        drowsel_glXUseXFont(t.dpy, t.font->fid, first, last - first + 1, int(base) + first);
        // Deleting each round keeps list names from piling up across iterations.
        glDeleteLists(base, last + 1);
    }
}
BENCHMARK(BM_BuildTitleFontLists)->Unit(benchmark::kMillisecond);

// What a hack's start pays: the font loaded afresh, then its lists.
void BM_LoadTitleFontWithLists(benchmark::State &state)
{
    // The display is made once, outside the loop, so only the font load and the list building are
    // timed.
    ImageDisplay display{640, 480};
    for (auto _ : state) {
        XFontStruct *font = XLoadQueryFont(display.dpy, kTitleFont);
        const int first = int(font->min_char_or_byte2), last = int(font->max_char_or_byte2);
        GLuint base = glGenLists(last + 1);
        drowsel_glXUseXFont(display.dpy, font->fid, first, last - first + 1, int(base) + first);
        glDeleteLists(base, last + 1);
        XFreeFont(display.dpy, font);
    }
}
BENCHMARK(BM_LoadTitleFontWithLists)->Unit(benchmark::kMillisecond);

void BM_PrintTwoLineTitle(benchmark::State &state)
{
    TitleFont t;
    const int first = int(t.font->min_char_or_byte2), last = int(t.font->max_char_or_byte2);
    // The lists are built once before the loop, so the timing covers drawing alone.
    GLuint base = glGenLists(last + 1);
    drowsel_glXUseXFont(t.dpy, t.font->fid, first, last - first + 1, int(base) + first);
    for (auto _ : state) {
        // The newline splits the title, so each call draws two lines of glyph lists.
        print_gl_string(t.dpy, t.font, base, 1280, 720, 10, 710, "Porsche 911\nFlat 6", False);
        // glFinish waits for the drawing to complete, so the GPU work falls inside the timed
        // iteration.
        glFinish();
    }
    glDeleteLists(base, last + 1);
}
BENCHMARK(BM_PrintTwoLineTitle)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    startGuiApplication(argc, argv);
    if (!makeCurrentGLContext()) {
        platform_log("bench_glxfonts: no OpenGL context");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    releaseGLContext();
    return 0;
}
