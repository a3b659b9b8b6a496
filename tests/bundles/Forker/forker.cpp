// A saver that starts a helper process of its own which ignores SIGTERM and never ends by itself: closing the
// window that shows it must end the helper too.
#include "host/DrowselView.h"

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {
void *forker_init(Display *, Window, void *)
{
    if (fork() == 0) {
        // Named so that a test can find it.
        prctl(PR_SET_NAME, "forker-helper");
        signal(SIGTERM, SIG_IGN);
        for (;;)
            pause();
    }
    return nullptr;
}
unsigned long forker_draw(Display *, Window, void *) { return 20000; }
void forker_reshape(Display *, Window, void *, unsigned int, unsigned int) {}
Bool forker_event(Display *, Window, void *, XEvent *) { return False; }
void forker_free(Display *, Window, void *) {}
} // namespace

extern "C" {
DROWSEL_EXPORT drowsel_function_table forker_drowsel_function_table = {
    "Forker", nullptr, nullptr, nullptr, nullptr, forker_init, forker_draw, forker_reshape, forker_event,
    forker_free, nullptr, nullptr, nullptr,
};
}

DROWSEL_PRINCIPAL_CLASS(DrowselForkerView, DrowselView)
