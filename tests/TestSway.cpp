/*
 * Runs a private sway compositor in temporary folders and drives it for tests. The constructor
 * writes a minimal config and starts sway headless with the pixman renderer, through setpriv as
 * another user under root. It then waits for the IPC and Wayland sockets, sizes the outputs, and
 * attaches a virtual pointer and a wtype keyboard. The first failure stops setup and leaves its
 * reason in m_whyNot. Clients, swaymsg commands and queries, grabs and typing each run as child
 * processes with clientEnvironment(), while pointer motion goes over a Wayland connection this
 * object holds.
 */
#include "tests/TestSway.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QThread>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"
#include <wayland-client.h>

#include <cstring>
#include <ctime>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every output is sized to this, in pixels.
const int kOutputWidth = 1280, kOutputHeight = 720;

// Wayland event times are 32-bit milliseconds; the cast keeps the low 32 bits, which wrap after
// 2^32 ms, about 49.7 days of uptime.
uint32_t milliseconds()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return uint32_t(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

// QDir::System is needed because sockets are not regular files. The ".lock" check matters because
// "wayland-*" also matches the lock file beside the socket. Returns empty while no socket exists
// yet.
QString socketIn(const QString &dir, const QString &pattern)
{
    const QStringList names = QDir(dir).entryList({pattern}, QDir::System | QDir::Files);
    for (const QString &n : names)
        if (!n.endsWith(".lock"))
            return dir + "/" + n;
    return QString();
}

} // namespace

HeadlessSway::HeadlessSway(int outputs)
{
    const QString sway = QStandardPaths::findExecutable("sway");
    if (sway.isEmpty() || QStandardPaths::findExecutable("grim").isEmpty()) {
        m_whyNot = "sway and grim are not installed (scripts/setup.sh installs them)";
        return;
    }
    if (!m_work.isValid() || !m_clientRt.isValid()) {
        m_whyNot = "cannot make a temporary folder";
        return;
    }
    const QString dir = m_work.path();
    QFile config(dir + "/config");
    // No borders around tiled or floating windows, so a window's rect is its content; moving the
    // pointer does not move focus.
    config.open(QIODevice::WriteOnly);
    config.write("default_border none\ndefault_floating_border none\nfocus_follows_mouse no\n");
    config.close();

    QStringList command;
    if (geteuid() == 0) {
        const QByteArray user = qEnvironmentVariable("DROWSEL_TEST_USER", "drowsel-test").toLocal8Bit();
        const passwd *pw = getpwnam(user.constData());
        if (!pw) {
            m_whyNot = QString("sway does not run as root and the user \"%1\" is missing (scripts/test.sh creates it)")
                           .arg(QString::fromLocal8Bit(user));
            return;
        }
        // sway makes its sockets in XDG_RUNTIME_DIR, which is this folder, so the unprivileged
        // user must own it and be able to read the config.
        for (const QString &path : {dir, dir + "/config"})
            if (chown(QFile::encodeName(path).constData(), pw->pw_uid, pw->pw_gid) != 0) {
                m_whyNot = "cannot give the compositor's folder to " + QString::fromLocal8Bit(user);
                return;
            }
        // setpriv runs sway in its own place, so the process we hold is the compositor itself.
        command << "setpriv" << QString("--reuid=%1").arg(pw->pw_uid) << QString("--regid=%1").arg(pw->pw_gid)
                << "--clear-groups" << "--";
    }
    // env -i clears the environment, so sway sees only these variables. HOME and XDG_RUNTIME_DIR
    // both point at the work folder, which is where socketIn looks. WLR_LIBINPUT_NO_DEVICES lets
    // sway start with no input devices.
    command << "env" << "-i" << "HOME=" + dir << "PATH=/usr/bin:/bin" << "XDG_RUNTIME_DIR=" + dir
            << "WLR_BACKENDS=headless" << "WLR_RENDERER=pixman" << "WLR_LIBINPUT_NO_DEVICES=1" << sway << "-c"
            << dir + "/config";
    m_sway.setProcessChannelMode(QProcess::MergedChannels);
    m_sway.setStandardOutputFile(dir + "/sway.log");
    // The first word ("setpriv" or "env") is the program, and the rest are its arguments.
    m_sway.start(command.takeFirst(), command);
    if (!m_sway.waitForStarted(5000)) {
        m_whyNot = "sway could not be started: " + m_sway.errorString();
        return;
    }
    QElapsedTimer waited;
    waited.start();
    // Polls for up to 15 s. waitForFinished(100) serves both as the pause between polls and as an
    // early exit if sway dies.
    while (waited.elapsed() < 15000) {
        m_ipc = socketIn(dir, "sway-ipc.*.sock");
        m_wayland = socketIn(dir, "wayland-*");
        if (!m_ipc.isEmpty() && !m_wayland.isEmpty())
            break;
        if (m_sway.state() == QProcess::NotRunning || m_sway.waitForFinished(100))
            break;
    }
    if (m_ipc.isEmpty() || m_wayland.isEmpty()) {
        // A log that is empty after trimming splits into one empty string, so last() always has an
        // element.
        const QStringList lines = log().trimmed().split('\n');
        m_whyNot = "sway did not start: " + lines.last();
        return;
    }
    // The resize doubles as the first check that sway answers on its IPC socket.
    command = {QString("output HEADLESS-1 resolution %1x%2").arg(kOutputWidth).arg(kOutputHeight)};
    if (!this->command(command.first())) {
        m_whyNot = "sway does not answer on its socket";
        return;
    }
    // HEADLESS-1 already exists, so only outputs - 1 more are created.
    m_outputs = 1;
    for (int i = 1; i < outputs; ++i)
        if (createOutput().isEmpty()) {
            m_whyNot = "sway could not make a second output";
            return;
        }
    // The keyboard is tried only once a pointer exists, and m_whyNot names the first of the two
    // that failed.
    if (!addPointer())
        m_whyNot = "sway offers no virtual pointer";
    else if (!addKeyboard())
        m_whyNot = "wtype could not give the session a keyboard";
}

bool HeadlessSway::addKeyboard()
{
    // A wtype that waits an hour holds its virtual keyboard for the session's life.
    m_keyboard.setProcessEnvironment(clientEnvironment());
    // wtype's -s takes milliseconds: 3600000 is one hour.
    m_keyboard.start(QStandardPaths::findExecutable("wtype"), {"-s", "3600000"});
    QElapsedTimer waited;
    waited.start();
    // get_inputs is polled every 50 ms for up to 10 s, and polling stops early if wtype exits
    // without its keyboard appearing.
    while (waited.elapsed() < 10000 && m_keyboard.state() != QProcess::NotRunning) {
        for (const QJsonValue &input : query("get_inputs"))
            if (input.toObject().value("type").toString() == "keyboard")
                return true;
        QThread::msleep(50);
    }
    return false;
}

bool HeadlessSway::addPointer()
{
    // A connection of its own by the socket's absolute path; the virtual pointer lives as long as
    // this connection.
    m_input = wl_display_connect(QFile::encodeName(m_wayland).constData());
    if (!m_input)
        return false;
    struct Globals {
        zwlr_virtual_pointer_manager_v1 *manager = nullptr;
        wl_seat *seat = nullptr;
    } globals;
    // Lambdas without captures convert to the C function pointers libwayland wants; results go
    // through `data` into the Globals on the stack.
    static const wl_registry_listener listener = {
        [](void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t) {
            auto *g = static_cast<Globals *>(data);
            if (!strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name))
                g->manager = static_cast<zwlr_virtual_pointer_manager_v1 *>(
                    wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
            else if (!strcmp(interface, wl_seat_interface.name) && !g->seat)
                g->seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        },
        [](void *, wl_registry *, uint32_t) {}};
    wl_registry *registry = wl_display_get_registry(m_input);
    wl_registry_add_listener(registry, &listener, &globals);
    // One roundtrip is enough for every global to be announced and bound before the manager is
    // checked.
    wl_display_roundtrip(m_input);
    if (globals.manager)
        m_pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
    // The roundtrip confirms the compositor has processed the pointer's creation.
    return m_pointer && pointerDone();
}

bool HeadlessSway::pointerDone() const
{
    // A roundtrip flushes queued requests and blocks until the compositor has handled them; a
    // negative result means the connection failed.
    return wl_display_roundtrip(m_input) >= 0;
}

HeadlessSway::~HeadlessSway()
{
    // Order: the keyboard client first, then the pointer connection, then sway itself, which gets
    // 5 s to end on SIGTERM before it is killed.
    if (m_keyboard.state() != QProcess::NotRunning) {
        m_keyboard.kill();
        m_keyboard.waitForFinished(2000);
    }
    if (m_input)
        wl_display_disconnect(m_input);
    if (m_sway.state() != QProcess::NotRunning) {
        m_sway.terminate();
        if (!m_sway.waitForFinished(5000)) {
            m_sway.kill();
            m_sway.waitForFinished(2000);
        }
    }
}

QProcessEnvironment HeadlessSway::clientEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These variables are removed so the programs choose a platform themselves. WAYLAND_SOCKET is
    // removed because libwayland would use that inherited descriptor instead of WAYLAND_DISPLAY.
    for (const char *name : {"DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_SOCKET", "XAUTHORITY"})
        env.remove(name);
    // Clients have a different XDG_RUNTIME_DIR from the compositor, so the socket can only be
    // named by its absolute path.
    env.insert("WAYLAND_DISPLAY", m_wayland);
    env.insert("SWAYSOCK", m_ipc);
    env.insert("XDG_RUNTIME_DIR", m_clientRt.path());
    env.insert("XDG_SESSION_TYPE", "wayland");
    env.insert("LIBGL_ALWAYS_SOFTWARE", "1");
    return env;
}

std::unique_ptr<QProcess> HeadlessSway::client(const QString &program, const QStringList &arguments) const
{
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(clientEnvironment());
    p->setProgram(program);
    p->setArguments(arguments);
    return p;
}

QByteArray HeadlessSway::run(const QString &program, const QStringList &arguments, bool *ok, int timeoutMs) const
{
    std::unique_ptr<QProcess> p = client(program, arguments);
    p->start();
    // On timeout the process is killed, so only what it wrote before then is returned, and `ok` is
    // false.
    const bool ended = p->waitForFinished(timeoutMs);
    if (!ended) {
        p->kill();
        p->waitForFinished(2000);
    }
    if (ok)
        *ok = ended && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
    return p->readAllStandardOutput();
}

QString HeadlessSway::swaymsgPath() const
{
    return QStandardPaths::findExecutable("swaymsg");
}

bool HeadlessSway::command(const QString &swayCommand) const
{
    bool ok = false;
    const QByteArray out = run(swaymsgPath(), {swayCommand}, &ok);
    if (!ok)
        return false;
    // swaymsg prints one result object per command. "[{\"success\":true}]" gives true, while "[]",
    // output that is not JSON, or any false success gives false.
    const QJsonArray results = QJsonDocument::fromJson(out).array();
    for (const QJsonValue &r : results)
        if (!r.toObject().value("success").toBool())
            return false;
    return !results.isEmpty();
}

QJsonArray HeadlessSway::query(const QString &type) const
{
    // -r prints raw JSON; output that does not parse gives an empty array.
    return QJsonDocument::fromJson(run(swaymsgPath(), {"-r", "-t", type})).array();
}

namespace {

// Depth-first search of tiled nodes before floating ones. A pid above 0 limits matches to client
// windows, so an output or workspace whose name ends in `title` is passed over. A match of zero
// width or height reads as none.
QRect rectOf(const QJsonObject &node, const QString &title)
{
    if (node.value("name").toString().endsWith(title) && node.value("pid").toInt() > 0) {
        const QJsonObject r = node.value("rect").toObject();
        return QRect(r.value("x").toInt(), r.value("y").toInt(), r.value("width").toInt(), r.value("height").toInt());
    }
    for (const char *children : {"nodes", "floating_nodes"})
        for (const QJsonValue &child : node.value(children).toArray()) {
            const QRect found = rectOf(child.toObject(), title);
            if (!found.isEmpty())
                return found;
        }
    return QRect();
}

} // namespace

QJsonObject HeadlessSway::tree() const
{
    return QJsonDocument::fromJson(run(swaymsgPath(), {"-r", "-t", "get_tree"})).object();
}

QRect HeadlessSway::windowRect(const QString &title) const
{
    return rectOf(tree(), title);
}

QString HeadlessSway::createOutput()
{
    // create_output does not say which name it gave, so the new output is found as the name
    // missing from this earlier list.
    QStringList before;
    for (const QJsonValue &o : query("get_outputs"))
        before << o.toObject().value("name").toString();
    if (!command("create_output"))
        return QString();
    for (const QJsonValue &o : query("get_outputs")) {
        const QString name = o.toObject().value("name").toString();
        if (!before.contains(name)) {
            // The resize's result is not checked; the output counts as added either way.
            command(QString("output %1 resolution %2x%3").arg(name).arg(kOutputWidth).arg(kOutputHeight));
            ++m_outputs;
            return name;
        }
    }
    return QString();
}

QImage HeadlessSway::grab(const QString &output) const
{
    bool ok = false;
    // "-" makes grim write the PPM to standard output, which Qt then decodes.
    const QByteArray ppm = run(QStandardPaths::findExecutable("grim"), {"-o", output, "-t", "ppm", "-"}, &ok);
    return ok ? QImage::fromData(ppm, "PPM") : QImage();
}

bool HeadlessSway::movePointer(int dx, int dy) const
{
    if (!m_pointer)
        return false;
    // Motion is relative and in wl_fixed. frame ends the event group, and the roundtrip means the
    // compositor has the motion before a later grab.
    zwlr_virtual_pointer_v1_motion(m_pointer, milliseconds(), wl_fixed_from_int(dx), wl_fixed_from_int(dy));
    zwlr_virtual_pointer_v1_frame(m_pointer);
    return pointerDone();
}

bool HeadlessSway::type(const QString &text) const
{
    bool ok = false;
    // wtype types into whichever window has focus; its output is discarded.
    run(QStandardPaths::findExecutable("wtype"), {text}, &ok);
    return ok;
}

QString HeadlessSway::log() const
{
    // sway's merged standard output and error, as redirected in the constructor; empty if the file
    // cannot be read.
    QFile f(m_work.path() + "/sway.log");
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}
