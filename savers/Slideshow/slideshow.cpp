// Slideshow: the pictures of a folder, one after another in a shuffled order, each fitted or filling the
// screen with a slow pan and zoom, cross-fading into the next. Drawn with OpenGL; the folder is walked and
// the pictures decoded on threads of their own, so a frame never waits for the disk.
#include "picture_source.h"
#include "shuffle_order.h"

#include <drowsel/fps-gl.h>
#include <drowsel/glxfonts.h>
#include <drowsel/screenhack_gl.h>
#include <drowsel/vespren.h>
#include <drowsel/yarandom.h>

#include <GL/glu.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

char *folder_arg;
float duration_arg, fade_arg;
Bool pan_zoom_arg, fill_arg;
char *caption_arg;

XrmOptionDescRec slideshow_options[] = {
    {"-folder", ".slideshow.folder", XrmoptionSepArg, nullptr},
    {"-duration", ".slideshow.duration", XrmoptionSepArg, nullptr},
    {"-fade", ".slideshow.fade", XrmoptionSepArg, nullptr},
    {"-pan-zoom", ".slideshow.panZoom", XrmoptionNoArg, (void *)"True"},
    {"-no-pan-zoom", ".slideshow.panZoom", XrmoptionNoArg, (void *)"False"},
    {"-fill", ".slideshow.fill", XrmoptionNoArg, (void *)"True"},
    {"-fit", ".slideshow.fill", XrmoptionNoArg, (void *)"False"},
    {"-caption", ".slideshow.caption", XrmoptionSepArg, nullptr},
};
argtype slideshow_vars[] = {
    // Stands for the desktop's pictures folder, which is ~/Pictures unless the user's folders say otherwise.
    {&folder_arg, "folder", "Folder", "~/Pictures", t_String},
    {&duration_arg, "duration", "Duration", "8.0", t_Float},
    {&fade_arg, "fade", "Fade", "1.5", t_Float},
    {&pan_zoom_arg, "panZoom", "PanZoom", "True", t_Bool},
    {&fill_arg, "fill", "Fill", "False", t_Bool},
    {&caption_arg, "caption", "Caption", "none", t_String},
};
ModeSpecOpt slideshow_opts = {8, slideshow_options, 6, slideshow_vars, nullptr};

// How much larger than the screen a picture grows while it is shown, with pan and zoom.
constexpr double kZoom = 0.12;

double seconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The user's pictures folder: XDG_PICTURES_DIR from user-dirs.dirs, else ~/Pictures.
std::string picturesFolder()
{
    const char *home = std::getenv("HOME");
    std::string homeDir = home ? home : "";
    const char *config = std::getenv("XDG_CONFIG_HOME");
    std::string dirs = (config && *config ? std::string(config) : homeDir + "/.config") + "/user-dirs.dirs";
    std::ifstream in(dirs);
    for (std::string line; std::getline(in, line);) {
        const std::string key = "XDG_PICTURES_DIR=\"";
        if (line.compare(0, key.size(), key) != 0 || line.back() != '"')
            continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.compare(0, 5, "$HOME") == 0)
            value = homeDir + value.substr(5);
        if (!value.empty() && value[0] == '/')
            return value;
    }
    return homeDir + "/Pictures";
}

// A picture on screen: its texture and how it moves while shown.
struct Slide {
    GLuint texture = 0;
    int width = 0, height = 0;
    std::string path;
    double shownAt = 0;
    // Pan from (fromX, fromY) to (toX, toY), in parts of the room the zoom leaves; zoom in or out.
    double fromX = 0, fromY = 0, toX = 0, toY = 0;
    bool zoomIn = true;
};

struct Show {
    GLXContext *context = nullptr;
    std::unique_ptr<PictureSource> source;
    std::unique_ptr<ShuffleOrder> order;
    std::string folder;
    Slide current, incoming;
    bool fading = false;
    double fadeStart = 0;
    double startedAt = 0;
    // Pictures that could be read in this cycle, and the cycle: a folder of unreadable files says so.
    int readInCycle = 0, cycle = 0;
    bool nothingReadable = false;
    XFontStruct *font = nullptr;
    GLuint fontLists = 0;
    GLint maxTexture = 0;
};
std::vector<Show> shows;

void freeSlide(Slide &slide)
{
    if (slide.texture)
        glDeleteTextures(1, &slide.texture);
    slide = Slide();
}

double random01()
{
    return double(ya_random() % 10001) / 10000.0;
}

bool makeSlide(Show &show, PictureSource::Decoded &decoded, Slide &slide)
{
    const drowsel_picture &p = decoded.picture;
    if (p.width > show.maxTexture || p.height > show.maxTexture) {
        std::fprintf(stderr, "%s: skipped %s: too large to show\n", progname, decoded.path.c_str());
        return false;
    }
    glGenTextures(1, &slide.texture);
    glBindTexture(GL_TEXTURE_2D, slide.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Pixels are 0xAARRGGBB words: blue, green, red, alpha in memory.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, p.width, p.height, 0, GL_BGRA, GL_UNSIGNED_BYTE, p.pixels);
    slide.width = p.width;
    slide.height = p.height;
    slide.path = decoded.path;
    slide.fromX = random01() * 2 - 1;
    slide.fromY = random01() * 2 - 1;
    slide.toX = random01() * 2 - 1;
    slide.toY = random01() * 2 - 1;
    slide.zoomIn = ya_random() % 2;
    return true;
}

// Asks for the next picture in the order when the decoder is free, at the size it will be shown.
void askForNext(ModeInfo *mi, Show &show)
{
    std::size_t count = show.source->found();
    if (count == 0)
        return;
    int previousCycle = show.order->cycle();
    // While the walk goes on, a cycle that has run out waits for the pictures still to be found.
    std::size_t index = show.order->next(count, show.source->scanned());
    if (index >= count)
        return;
    if (show.order->cycle() != previousCycle) {
        // Every picture of the last cycle failed: say so instead of trying them again and again.
        show.nothingReadable = previousCycle > 0 && show.readInCycle == 0 && show.source->scanned();
        show.readInCycle = 0;
    }
    double grow = pan_zoom_arg ? 1.0 + kZoom : 1.0;
    show.source->request(index, int(MI_WIDTH(mi) * grow), int(MI_HEIGHT(mi) * grow), fill_arg);
}

// Takes a decoded picture when one is ready; an unreadable one is named and skipped.
void collect(ModeInfo *mi, Show &show, double now)
{
    PictureSource::Decoded decoded;
    if (!show.source->take(decoded))
        return;
    Slide slide;
    if (!decoded.ok) {
        std::fprintf(stderr, "%s: skipped %s: not a picture that can be read\n", progname, decoded.path.c_str());
    } else if (makeSlide(show, decoded, slide)) {
        show.readInCycle++;
        show.nothingReadable = false;
        if (!show.current.texture) {
            slide.shownAt = now;
            show.current = slide;
        } else {
            show.incoming = slide;
        }
    }
    drowsel_free_picture(&decoded.picture);
    if (!show.incoming.texture)
        askForNext(mi, show);
}

void drawSlide(ModeInfo *mi, const Slide &slide, double now, float alpha)
{
    const double W = MI_WIDTH(mi), H = MI_HEIGHT(mi);
    const double span = std::max(0.001, double(duration_arg) + fade_arg);
    const double t = std::clamp((now - slide.shownAt) / span, 0.0, 1.0);
    const double eased = 0.5 - 0.5 * std::cos(M_PI * t);
    double scale = fill_arg ? std::max(W / slide.width, H / slide.height) : std::min(W / slide.width, H / slide.height);
    double zoom = 1.0;
    if (pan_zoom_arg)
        zoom = 1.0 + kZoom * (slide.zoomIn ? eased : 1.0 - eased);
    const double w = slide.width * scale * zoom, h = slide.height * scale * zoom;
    // The pan stays within what the zoom adds: past the screen when filling (so no edge shows), past the
    // fitted size otherwise (so the picture never wanders off its place).
    const double roomX = std::max(0.0, (w - (fill_arg ? W : slide.width * scale)) / 2);
    const double roomY = std::max(0.0, (h - (fill_arg ? H : slide.height * scale)) / 2);
    double cx = W / 2, cy = H / 2;
    if (pan_zoom_arg) {
        cx += roomX * (slide.fromX + (slide.toX - slide.fromX) * eased);
        cy += roomY * (slide.fromY + (slide.toY - slide.fromY) * eased);
    }
    glBindTexture(GL_TEXTURE_2D, slide.texture);
    glColor4f(1, 1, 1, alpha);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2d(cx - w / 2, cy - h / 2);
    glTexCoord2f(1, 0);
    glVertex2d(cx + w / 2, cy - h / 2);
    glTexCoord2f(1, 1);
    glVertex2d(cx + w / 2, cy + h / 2);
    glTexCoord2f(0, 1);
    glVertex2d(cx - w / 2, cy + h / 2);
    glEnd();
}

// The caption: the file's name, or the day it was last changed.
std::string captionOf(const Slide &slide)
{
    if (!caption_arg || std::strcmp(caption_arg, "name") == 0) {
        std::size_t slash = slide.path.rfind('/');
        return slash == std::string::npos ? slide.path : slide.path.substr(slash + 1);
    }
    struct stat st;
    if (stat(slide.path.c_str(), &st) != 0)
        return std::string();
    std::tm local{};
    localtime_r(&st.st_mtime, &local);
    char text[128];
    return std::string(text, std::strftime(text, sizeof text, "%x", &local));
}

void drawText(ModeInfo *mi, Show &show, const std::string &text, bool centred)
{
    if (!show.font || text.empty())
        return;
    int height = 0;
    int width = string_width(show.font, text.c_str(), &height);
    const int W = MI_WIDTH(mi), H = MI_HEIGHT(mi);
    // A raster position outside the window draws nothing at all: a line wider than the window starts at
    // its left edge and is cut at its right.
    GLfloat x = centred ? GLfloat(std::max(0, (W - width) / 2)) : GLfloat(H / 40 + 4);
    GLfloat y = centred ? GLfloat((H + height) / 2) : GLfloat(height + H / 40 + 4);
    glDisable(GL_TEXTURE_2D);
    glColor4f(0.8f, 0.8f, 0.8f, 1);
    print_gl_string(MI_DISPLAY(mi), show.font, show.fontLists, W, H, x, y, text.c_str(), False);
    glEnable(GL_TEXTURE_2D);
}

void reshape_slideshow(ModeInfo *mi, int width, int height)
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Window pixels, origin at the top left.
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void init_slideshow(ModeInfo *mi)
{
    if (shows.size() < std::size_t(MI_NUM_SCREENS(mi)))
        shows.resize(MI_NUM_SCREENS(mi));
    Show &show = shows[MI_SCREEN(mi)];
    show.context = init_GL(mi);
    if (!show.context)
        return;
    show.folder = !folder_arg || !*folder_arg || std::strcmp(folder_arg, "~/Pictures") == 0 ? picturesFolder()
                                                                                          : folder_arg;
    if (show.folder.compare(0, 2, "~/") == 0 && std::getenv("HOME"))
        show.folder = std::getenv("HOME") + show.folder.substr(1);
    show.source = std::make_unique<PictureSource>(show.folder);
    show.order = std::make_unique<ShuffleOrder>([](std::size_t n) { return std::size_t(ya_random()) % n; });
    show.startedAt = seconds();
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &show.maxTexture);
    load_font(MI_DISPLAY(mi), "captionFont", &show.font, &show.fontLists);
    reshape_slideshow(mi, MI_WIDTH(mi), MI_HEIGHT(mi));
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void draw_slideshow(ModeInfo *mi)
{
    Show &show = shows[MI_SCREEN(mi)];
    if (!show.context)
        return;
    const double now = seconds();
    collect(mi, show, now);
    if (!show.incoming.texture)
        askForNext(mi, show);

    const double fade = std::max(0.0, double(fade_arg));
    if (show.current.texture && show.incoming.texture && !show.fading &&
        now - show.current.shownAt >= std::max(0.0, double(duration_arg))) {
        show.fading = true;
        show.fadeStart = now;
        show.incoming.shownAt = now;
    }
    double mix = show.fading ? (fade > 0 ? (now - show.fadeStart) / fade : 1.0) : 0.0;
    if (show.fading && mix >= 1.0) {
        freeSlide(show.current);
        show.current = show.incoming;
        show.incoming = Slide();
        show.fading = false;
        mix = 0;
        askForNext(mi, show);
    }

    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (show.current.texture)
        drawSlide(mi, show.current, now, 1.0f);
    if (show.fading)
        drawSlide(mi, show.incoming, now, float(mix));
    if (show.current.texture && caption_arg && std::strcmp(caption_arg, "none") != 0)
        drawText(mi, show, captionOf(show.fading && mix > 0.5 ? show.incoming : show.current), false);
    if (!show.current.texture) {
        if (show.source->scanned() && show.source->found() == 0)
            drawText(mi, show, "No pictures found in " + show.folder, true);
        else if (show.nothingReadable)
            drawText(mi, show, "No picture in " + show.folder + " could be read", true);
        else if (now - show.startedAt > 1.0)
            drawText(mi, show, "Looking for pictures in " + show.folder + "...", true);
    }
    mi->polygon_count = 2;
    if (MI_IS_FPS(mi))
        vespren_gl_draw_fps(mi);
    glFinish();
    glXSwapBuffers(MI_DISPLAY(mi), MI_WINDOW(mi));
}

void release_slideshow(ModeInfo *mi)
{
    if (std::size_t(MI_SCREEN(mi)) >= shows.size())
        return;
    Show &show = shows[MI_SCREEN(mi)];
    show.source.reset(); // stops and joins its threads
    freeSlide(show.current);
    freeSlide(show.incoming);
    if (show.font)
        XFreeFont(MI_DISPLAY(mi), show.font);
    if (show.fontLists)
        glDeleteLists(show.fontLists, 256);
    show = Show();
}

vespren_function_table slideshow_vespren_function_table = {
    "Slideshow", "*delay: 33333\n*showFPS: False\n*captionFont: DejaVu Sans 18\n", False, color_scheme_default,
    init_slideshow, draw_slideshow, reshape_slideshow, nullptr, release_slideshow, nullptr, &slideshow_opts};

} // namespace

extern "C" {
DROWSEL_EXPORT drowsel_function_table slideshow_drowsel_function_table =
    vespren_drowsel_function_table(&slideshow_vespren_function_table, vespren_gl_compute_fps);
}
