#pragma once

#include <QObject>
#include <QString>

#include <memory>

struct xcb_connection_t;

// Where the daemon learns that the session is idle. A source tells rather than is asked, as the Wayland
// protocols and GNOME's idle monitor do: "no input for the timeout" (idled) and "input again" (resumed).
class IdleSource : public QObject {
    Q_OBJECT
public:
    // How long input must be absent before input counts as the user coming back to a running saver: the key
    // that started it by hand does not end it.
    static constexpr int kQuietMs = 1000;

    // The source of this session: inside a Wayland session ext-idle-notify-v1, else org_kde_kwin_idle, else
    // GNOME's idle monitor; in an X11 session the X screen-saver extension on `display` (taken over, may be
    // null). None that can be used gives a source that never tells, with the reason in `problem()`.
    // `problem` is set, and null returned, when the session's display cannot be reached at all.
    static std::unique_ptr<IdleSource> forSession(xcb_connection_t *display, int screen, QString *problem);
    // WAYLAND_DISPLAY set, or XDG_SESSION_TYPE=wayland: XWayland there sees no input of native windows.
    static bool waylandSession();

    // What StatusDetail and the settings window name.
    virtual QString name() const = 0;
    // Why this source will never tell anything (empty when it can).
    virtual QString problem() const { return QString(); }
    // The X display the source reads (the monitors' power is switched there), null for none.
    virtual xcb_connection_t *xConnection() const { return nullptr; }
    // Whether the window in front is full screen (a film, a game): only the X display says.
    virtual bool fullScreenWindowActive() const { return false; }

    // idled() comes once the session has had no input for `ms` (0: never). A new value re-arms the watch.
    void setTimeout(qint64 ms);
    // While on, input after kQuietMs without any also gives resumed(), idled or not.
    void watchActivity(bool on);
    // Between idled() and resumed().
    bool isIdle() const { return m_idle[Timeout]; }

signals:
    void idled();
    void resumed();
    // The connection to the session ended: `what` names it ("the X display").
    void closed(const QString &what);

protected:
    enum Watch { Timeout, Quiet, WatchCount };
    // Arms watch `w` for `ms` of no input, replacing an armed one; the source then calls watchIdled and
    // watchResumed for it.
    virtual void arm(Watch w, qint64 ms) = 0;
    virtual void disarm(Watch w) = 0;
    void watchIdled(Watch w);
    void watchResumed(Watch w);

private:
    qint64 m_timeout = 0;
    bool m_watching = false;
    bool m_idle[WatchCount] = {};
};

// A session whose idle time cannot be read: the daemon starts the saver only when asked.
class NoIdleSource : public IdleSource {
    Q_OBJECT
public:
    explicit NoIdleSource(const QString &problem) : m_problem(problem) {}
    QString name() const override { return QStringLiteral("none (only --activate starts the saver)"); }
    QString problem() const override { return m_problem; }

protected:
    void arm(Watch, qint64) override {}
    void disarm(Watch) override {}

private:
    QString m_problem;
};
