// A saver that takes more memory every frame and never gives it back, as a leaking hack does: the process
// drawing it must be stopped at its limit, not take the machine's memory.
#include "host/DrowselView.h"

#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

namespace {
constexpr size_t kChunk = 16 << 20;

void *hog_init(Display *, Window, void *)
{
    rlimit none = {0, 0};
    setrlimit(RLIMIT_CORE, &none);
    return nullptr;
}
unsigned long hog_draw(Display *, Window, void *)
{
    // Touched, so that it is really used; as a careless hack would, it writes through what malloc gave.
    auto *chunk = static_cast<volatile char *>(malloc(kChunk));
    for (size_t i = 0; i < kChunk; i += 4096)
        chunk[i] = 1;
    return 1000;
}
void hog_reshape(Display *, Window, void *, unsigned int, unsigned int) {}
Bool hog_event(Display *, Window, void *, XEvent *) { return False; }
void hog_free(Display *, Window, void *) {}
} // namespace

extern "C" {
DROWSEL_EXPORT drowsel_function_table hog_drowsel_function_table = {
    "Hog", nullptr, nullptr, nullptr, nullptr, hog_init, hog_draw, hog_reshape, hog_event,
    hog_free, nullptr, nullptr, nullptr,
};
}

DROWSEL_PRINCIPAL_CLASS(DrowselHogView, DrowselView)
