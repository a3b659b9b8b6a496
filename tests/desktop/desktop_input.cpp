// desktop_input: input as a desktop's own remote-control interfaces give it, for tests of a session with no
// input devices. GNOME (mutter): a RemoteDesktop session over the session bus; mutter ends such a session
// when the bus connection that made it closes, so making it and sending through it must be one process.
// KDE (KWin): the fake-input Wayland protocol, which KWin offers to any client when started with
// KWIN_WAYLAND_NO_PERMISSION_CHECKS=1.
//
//   desktop_input gnome|kde pointer DX DY [DX DY...]   move the pointer by DX, DY, then by the next pair...
//   desktop_input gnome|kde key                        press and release the A key
// Status 0 when the desktop took the input, 1 with one line on standard error otherwise.
#include "fake-input-client-protocol.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QPointF>
#include <QThread>

#include <wayland-client.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

const char kUsage[] = "usage: desktop_input gnome|kde pointer DX DY [DX DY...] | desktop_input gnome|kde key\n";

int fail(const QString &line)
{
    fprintf(stderr, "desktop_input: %s\n", qPrintable(line));
    return 1;
}

// Input events reach clients only after the compositor has made the session's devices and told the seat's
// clients about them, and are lost if the devices go before the events are handled; a client tells one move
// from the next only if they come apart. So the session is held a moment before, between and after them.
const unsigned long kSettleMs = 500;

// No moves: the A key.
int gnome(const QList<QPointF> &moves)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return fail("no session bus: " + bus.lastError().message());
    const QString service = "org.gnome.Mutter.RemoteDesktop";
    QDBusInterface desktop(service, "/org/gnome/Mutter/RemoteDesktop", service, bus);
    QDBusReply<QDBusObjectPath> made = desktop.call("CreateSession");
    if (!made.isValid())
        return fail("mutter made no remote-desktop session: " + made.error().message());
    QDBusInterface session(service, made.value().path(), service + ".Session", bus);
    auto call = [&session](const QString &method, const QVariantList &arguments) {
        const QDBusMessage reply = session.callWithArgumentList(QDBus::Block, method, arguments);
        return reply.type() == QDBusMessage::ErrorMessage ? method + ": " + reply.errorMessage() : QString();
    };
    // mutter makes a session's pointer or keyboard on its first event: a first event that clients never see
    // (no motion, a Shift) makes it, and the ones that count follow once the clients know the device.
    const unsigned keysymA = 0x61, keysymShift = 0xffe1;
    const bool pointer = !moves.isEmpty();
    QString error = call("Start", {});
    if (error.isEmpty()) {
        if (pointer) {
            error = call("NotifyPointerMotionRelative", {0.0, 0.0});
        } else if ((error = call("NotifyKeyboardKeysym", {keysymShift, true})).isEmpty()) {
            error = call("NotifyKeyboardKeysym", {keysymShift, false});
        }
    }
    for (const QPointF &move : moves) {
        if (!error.isEmpty())
            break;
        QThread::msleep(kSettleMs);
        error = call("NotifyPointerMotionRelative", {move.x(), move.y()});
    }
    if (error.isEmpty() && !pointer) {
        QThread::msleep(kSettleMs);
        if ((error = call("NotifyKeyboardKeysym", {keysymA, true})).isEmpty())
            error = call("NotifyKeyboardKeysym", {keysymA, false});
    }
    QThread::msleep(kSettleMs);
    call("Stop", {});
    return error.isEmpty() ? 0 : fail(error);
}

struct Globals {
    org_kde_kwin_fake_input *fakeInput = nullptr;
    uint32_t version = 0;
};

void global(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    auto *g = static_cast<Globals *>(data);
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0) {
        g->version = std::min<uint32_t>(version, 4);
        g->fakeInput = static_cast<org_kde_kwin_fake_input *>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, g->version));
    }
}

void globalRemove(void *, wl_registry *, uint32_t) {}

int kde(const QList<QPointF> &moves)
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return fail("cannot reach the Wayland display (WAYLAND_DISPLAY)");
    Globals g;
    static const wl_registry_listener listener{global, globalRemove};
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &g);
    wl_display_roundtrip(display);
    int status = 0;
    if (!g.fakeInput) {
        status = fail("the compositor offers no org_kde_kwin_fake_input (KWin gives it to every client only with "
                      "KWIN_WAYLAND_NO_PERMISSION_CHECKS=1)");
    } else if (moves.isEmpty() && g.version < 4) {
        status = fail("the compositor's fake input has no keys (version " + QString::number(g.version) + ")");
    } else {
        // KWin makes the device when it is bound.
        org_kde_kwin_fake_input_authenticate(g.fakeInput, "drowsel tests", "input for a test session");
        wl_display_roundtrip(display);
        for (const QPointF &move : moves) {
            QThread::msleep(kSettleMs);
            org_kde_kwin_fake_input_pointer_motion(g.fakeInput, wl_fixed_from_double(move.x()),
                                                   wl_fixed_from_double(move.y()));
            wl_display_roundtrip(display);
        }
        if (moves.isEmpty()) {
            QThread::msleep(kSettleMs);
            const uint32_t keyA = 30; // evdev code
            org_kde_kwin_fake_input_keyboard_key(g.fakeInput, keyA, WL_KEYBOARD_KEY_STATE_PRESSED);
            org_kde_kwin_fake_input_keyboard_key(g.fakeInput, keyA, WL_KEYBOARD_KEY_STATE_RELEASED);
        }
        if (wl_display_roundtrip(display) < 0)
            status = fail("the compositor closed the connection");
        QThread::msleep(kSettleMs);
        org_kde_kwin_fake_input_destroy(g.fakeInput);
    }
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString desktop = args.value(0), kind = args.value(1);
    QList<QPointF> moves;
    bool ok = (desktop == "gnome" || desktop == "kde") &&
              ((kind == "key" && args.size() == 2) || (kind == "pointer" && args.size() >= 4 && args.size() % 2 == 0));
    for (int i = 2; ok && i + 1 < args.size(); i += 2) {
        bool xOk = false, yOk = false;
        moves << QPointF(args[i].toDouble(&xOk), args[i + 1].toDouble(&yOk));
        ok = xOk && yOk;
    }
    if (!ok) {
        fputs(kUsage, stderr);
        return 1;
    }
    return desktop == "gnome" ? gnome(moves) : kde(moves);
}
