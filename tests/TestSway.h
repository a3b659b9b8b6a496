#pragma once

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

struct wl_display;
struct zwlr_virtual_pointer_v1;

// A private headless sway (software renderer, no input devices but the test's own pointer and keyboard) for tests of the programs as native Wayland
// clients. sway refuses to run as root, so under root it runs as the unprivileged user named by
// DROWSEL_TEST_USER (default "drowsel-test", which scripts/test.sh creates); the clients (the programs under
// test, grim, wtype, swaymsg) run as the caller and reach its socket by absolute path.
class HeadlessSway {
public:
    // Starts the compositor with `outputs` outputs of 1280x720 named HEADLESS-1, HEADLESS-2, ...
    explicit HeadlessSway(int outputs = 1);
    ~HeadlessSway();
    HeadlessSway(const HeadlessSway &) = delete;
    HeadlessSway &operator=(const HeadlessSway &) = delete;

    // Whether it runs; when not, why (a test skips with that line).
    bool started() const { return m_whyNot.isEmpty(); }
    const QString &whyNot() const { return m_whyNot; }

    // The environment of a client of this session: WAYLAND_DISPLAY (absolute), SWAYSOCK, an XDG_RUNTIME_DIR of
    // the client's own, software GL; no DISPLAY and no QT_QPA_PLATFORM, so the programs choose for themselves.
    QProcessEnvironment clientEnvironment() const;
    // A process set up to run in this session (not started).
    std::unique_ptr<QProcess> client(const QString &program, const QStringList &arguments) const;
    // Runs a client to its end (at most `timeoutMs`) and returns its standard output; `ok` tells whether it
    // ended with status 0.
    QByteArray run(const QString &program, const QStringList &arguments, bool *ok = nullptr,
                   int timeoutMs = 10000) const;

    // `swaymsg ARGS...` (a command) and `swaymsg -t TYPE` (a query, parsed).
    bool command(const QString &swayCommand) const;
    QJsonArray query(const QString &type) const;
    // The window tree (`swaymsg -t get_tree`).
    QJsonObject tree() const;
    // The window whose title ends in `title`: where it is in the session's layout (empty when none is).
    QRect windowRect(const QString &title) const;
    // Adds an output of 1280x720 and returns its name.
    QString createOutput();
    // (sway 1.7 can neither unplug nor disable a headless output: outputs are only ever added.)
    // What an output shows now (grim).
    QImage grab(const QString &output) const;
    // Input as the seat's own: relative motion of a virtual pointer, text typed on a virtual keyboard
    // (wtype) into the focused window. The session has a pointer and a keyboard from the start, so its
    // clients are offered both before the first input comes.
    bool movePointer(int dx, int dy) const;
    bool type(const QString &text) const;

    // The folder the compositor and its clients may write to (temporary, removed at the end).
    QString workDir() const { return m_work.path(); }
    // The compositor's log so far (for failure messages).
    QString log() const;

private:
    QString swaymsgPath() const;
    bool addPointer();
    bool addKeyboard();
    bool pointerDone() const;

    QTemporaryDir m_work;     // compositor's runtime folder (and config, log)
    QTemporaryDir m_clientRt; // clients' runtime folder
    QProcess m_sway;
    QProcess m_keyboard;
    QString m_whyNot;
    QString m_wayland, m_ipc;
    int m_outputs = 0;
    wl_display *m_input = nullptr;
    zwlr_virtual_pointer_v1 *m_pointer = nullptr;
};
