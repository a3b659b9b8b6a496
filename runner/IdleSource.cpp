/*
 * Chooses how the daemon learns the idle time for the current session, then turns each source's
 * per-watch callbacks into one idled/resumed signal pair. Two watches share the source: Timeout
 * gives idled, and both give resumed.
 */
#include "runner/IdleSource.h"

#include "runner/MutterIdleSource.h"
#include "runner/WaylandConnection.h"
#include "runner/WaylandIdleSource.h"
#include "runner/XIdleSource.h"

#include <QDBusConnection>

#include <xcb/xcb.h>

bool IdleSource::waylandSession()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
}

std::unique_ptr<IdleSource> IdleSource::forSession(xcb_connection_t *display, int screen, QString *problem)
{
    // On X11 only the X screen-saver extension is tried. Failing that, the returned source never
    // tells, so only a request starts the saver.
    if (!waylandSession()) {
        if (std::unique_ptr<IdleSource> x = XIdleSource::create(display, screen))
            return x;
        return std::make_unique<NoIdleSource>(QString("cannot read the idle time from display \"%1\" (no X "
                                                      "screen-saver extension)")
                                                  .arg(qEnvironmentVariable("DISPLAY")));
    }
    // XWayland sees no input of native windows: the X display is no clock here.
    if (display)
        xcb_disconnect(display);
    std::unique_ptr<WaylandConnection> wayland = WaylandConnection::open();
    if (std::unique_ptr<IdleSource> source = WaylandIdleSource::create(wayland))
        return source;
    std::unique_ptr<IdleSource> source = MutterIdleSource::create(QDBusConnection::sessionBus());
    // Null is returned only when neither GNOME's monitor nor any Wayland connection was reached.
    if (!source && !wayland) {
        *problem = QString("cannot reach the Wayland compositor \"%1\"")
                       .arg(qEnvironmentVariable("WAYLAND_DISPLAY", "wayland-0"));
        return nullptr;
    }
    if (!source)
        source = std::make_unique<NoIdleSource>(
            "the compositor offers no idle notifications (ext-idle-notify-v1 or org_kde_kwin_idle) and GNOME's "
            "idle monitor is not on the bus");
    // The session ends with the compositor, whichever source tells the idle time.
    if (wayland) {
        // The source now owns the connection, so deleting the source closes it. The connection's
        // end is reported as the source's own closed().
        WaylandConnection *c = wayland.release();
        c->setParent(source.get());
        IdleSource *s = source.get();
        QObject::connect(c, &WaylandConnection::closed, s, [s] { emit s->closed("the Wayland connection"); });
    }
    return source;
}

void IdleSource::setTimeout(qint64 ms)
{
    if (ms == m_timeout)
        return;
    m_timeout = ms;
    // Clearing the flag lets the re-armed watch give idled() again, even if the session was
    // already idle under the old timeout.
    m_idle[Timeout] = false;
    if (ms > 0)
        arm(Timeout, ms);
    else
        disarm(Timeout);
}

void IdleSource::watchActivity(bool on)
{
    if (on == m_watching)
        return;
    m_watching = on;
    m_idle[Quiet] = false;
    if (on)
        arm(Quiet, kQuietMs);
    else
        disarm(Quiet);
}

void IdleSource::watchIdled(Watch w)
{
    // Repeated idle callbacks are absorbed. Quiet only sets its flag, so that later input can
    // report resumed().
    if (m_idle[w])
        return;
    m_idle[w] = true;
    if (w == Timeout)
        emit idled();
}

void IdleSource::watchResumed(Watch w)
{
    // Either watch resumes, once per idle spell: 1000 ms without input arms Quiet, and the next
    // input gives resumed() even before Timeout fired.
    if (!m_idle[w])
        return;
    m_idle[w] = false;
    emit resumed();
}
