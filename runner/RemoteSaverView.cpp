#include "runner/RemoteSaverView.h"

#include "platform/PlatformLog.h"
#include "platform/PreferencesFile.h"
#include "runner/DrowselCommand.h"
#include "runner/FrameLink.h"
#include "runner/SaverChild.h"
#include "runner/ChildReport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QSocketNotifier>
#include <QTextOption>
#include <QWindow>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QColor kDark(0x1e, 0x1e, 0x1e);
// A reason longer than this is cut: a tile has room for a line or three.
constexpr int kMaxReason = 300;
// What is kept of the child's standard error: its last line is all that is shown.
constexpr int kErrorTail = 4096;

} // namespace

// One run of the child: the process, our end of its socket, and the frames it draws, mapped read-only.
struct RemoteSaverView::Child {
    QProcess *process = nullptr;
    // Its process group: what the saver started goes with it.
    qint64 pid = 0;
    int socket = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    const uchar *memory = nullptr;
    std::size_t memoryBytes = 0;
    QSize size;
    int shown = -1;        // the buffer on screen; -1 before the first frame
    bool awaiting = false; // a frame was asked for and has not come
    QElapsedTimer sinceAsked;
    QByteArray errorTail;

    ~Child()
    {
        SaverChild::endGroup(pid);
        notifier.reset();
        if (socket >= 0)
            ::close(socket);
        if (memory)
            munmap(const_cast<uchar *>(memory), memoryBytes);
    }
};

RemoteSaverView::RemoteSaverView(QWidget *parent)
    : QWidget(parent), m_program(QCoreApplication::applicationDirPath() + "/drowsel")
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_pace.setSingleShot(true);
    connect(&m_pace, &QTimer::timeout, this, &RemoteSaverView::askForFrame);
    m_watchdog.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this, [this] {
        // A busy event loop may have held the frame back: look before calling the child hung.
        readFrames();
        if (!m_child || !m_child->awaiting)
            return;
        // A saver at its memory limit may hang rather than crash (a thread it needed could not be made).
        if (SaverChild::dataBytes(m_child->pid) >= SaverChild::nearLimit(m_memoryLimit))
            fail(SaverChild::pastLimitText(m_saver, m_memoryLimit));
        else
            fail(tr("%1 stopped responding").arg(m_saver));
    });
    m_resizeSettle.setSingleShot(true);
    connect(&m_resizeSettle, &QTimer::timeout, this, [this] {
        if (m_child && m_child->size != deviceSize())
            start(m_saver, m_resources);
    });
}

RemoteSaverView::~RemoteSaverView()
{
    endChild();
}

void RemoteSaverView::setDrowselProgram(const QString &path)
{
    m_program = path;
}

void RemoteSaverView::start(const QString &saverName, const QVariantMap &resources)
{
    // A restart of the same saver keeps its last picture up until the new run draws.
    if (saverName != m_saver)
        m_held = QImage();
    else if (m_child && m_child->shown >= 0)
        m_held = shownImage().copy();
    endChild();
    m_resizeSettle.stop();
    m_saver = saverName;
    m_resources = resources;
    m_reason.clear();
    setToolTip(QString());
    m_framesShown = 0;
    m_state = State::Starting;
    m_launchPending = !isVisible();
    if (!m_launchPending)
        launch();
    update();
}

void RemoteSaverView::stop()
{
    m_launchPending = false;
    m_resizeSettle.stop();
    endChild();
    m_held = QImage();
    m_state = State::Idle;
    m_reason.clear();
    setToolTip(QString());
    update();
}

void RemoteSaverView::setMemoryLimit(qint64 bytes)
{
    m_memoryLimit = bytes;
}

void RemoteSaverView::setFramesPerSecond(double fps)
{
    if (!(fps > 0))
        return;
    m_fps = std::clamp(fps, FrameLink::kMinFps, FrameLink::kMaxFps);
    if (m_pace.isActive()) {
        m_pace.stop();
        askForFrame();
    }
}

QImage RemoteSaverView::lastFrame() const
{
    if (m_child && m_child->shown >= 0)
        return shownImage().copy();
    return m_held;
}

qint64 RemoteSaverView::processId() const
{
    return m_child ? m_child->process->processId() : 0;
}

void RemoteSaverView::launch()
{
    m_launchPending = false;
    endChild();
    for (auto it = m_resources.cbegin(); it != m_resources.cend(); ++it) {
        const QString why = PreferencesFile::whyNotStorable(it.key(), it.value());
        if (!why.isEmpty())
            return fail(QString("option \"%1\" cannot be passed on: %2").arg(it.key(), why));
    }
    const QSize size = deviceSize();
    const std::size_t bytes = 2 * FrameLink::bufferBytes(size.width(), size.height());
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        return fail(QString("cannot make a socket for the child: %1").arg(strerror(errno)));
    auto child = std::make_unique<Child>();
    child->socket = pair[0];
    child->size = size;
    fcntl(pair[0], F_SETFL, O_NONBLOCK);
    // Sealed at its size: the child cannot shrink it under our mapping, which would make reading it fault.
    const int memory = memfd_create("drowsel-frames", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    void *address = MAP_FAILED;
    if (memory >= 0 && ftruncate(memory, off_t(bytes)) == 0 &&
        fcntl(memory, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) == 0)
        address = mmap(nullptr, bytes, PROT_READ, MAP_SHARED, memory, 0);
    if (address == MAP_FAILED) {
        const QString why = strerror(errno);
        ::close(pair[1]);
        if (memory >= 0)
            ::close(memory);
        return fail(QString("cannot make memory for %1 frames: %2").arg(m_saver, why));
    }
    child->memory = static_cast<const uchar *>(address);
    child->memoryBytes = bytes;

    auto *process = new QProcess(this);
    child->process = process;
    const int theirSocket = pair[1];
    const pid_t self = getpid();
    const qint64 limit = m_memoryLimit;
    process->setChildProcessModifier([theirSocket, memory, self, limit] {
        // Of this process's descriptors, only these two outlive the exec.
        fcntl(theirSocket, F_SETFD, 0);
        fcntl(memory, F_SETFD, 0);
        // The child ends with this process, even if something else kept the socket open.
        if (!SaverChild::enterBounds(limit, self))
            _exit(1);
    });
    SaverChild::lookFirstIn(process, m_saverFolder);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    connect(process, &QProcess::readyReadStandardError, this, [this, process] {
        if (m_child && m_child->process == process)
            m_child->errorTail = (m_child->errorTail + process->readAllStandardError()).right(kErrorTail);
    });
    connect(process, &QProcess::finished, this, &RemoteSaverView::childFinished);
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            fail(QString("cannot run %1: %2").arg(m_program, m_child ? m_child->process->errorString() : QString()));
    });
    QStringList args{"--serve-frames", QString::number(theirSocket), "--frame-memory", QString::number(memory),
                     "--size", QString("%1x%2").arg(size.width()).arg(size.height())};
    if (!m_resources.isEmpty())
        args << "--resources" << QString::fromUtf8(PreferencesFile::serialize(m_resources));
    args << "--" << m_saver;
    m_child = std::move(child);
    process->start(m_program, args);
    ::close(theirSocket);
    ::close(memory);
    if (!m_child)
        return; // it failed to start, and said so
    m_child->pid = process->processId();
    m_child->notifier = std::make_unique<QSocketNotifier>(m_child->socket, QSocketNotifier::Read);
    connect(m_child->notifier.get(), &QSocketNotifier::activated, this, &RemoteSaverView::readFrames);
    // The first frame is asked for at once: a child that hangs in its start shows as hung.
    m_child->awaiting = true;
    FrameLink::Message next;
    next.kind = FrameLink::NextFrame;
    (void)!send(m_child->socket, &next, sizeof next, MSG_NOSIGNAL | MSG_DONTWAIT);
    m_child->sinceAsked.start();
    m_watchdog.start(kHangMs);
}

// Ends the child without waiting: killed, its process object goes once it has been reaped (or with this process,
// if that ends first).
void RemoteSaverView::endChild()
{
    m_pace.stop();
    m_watchdog.stop();
    if (!m_child)
        return;
    std::unique_ptr<Child> child = std::move(m_child);
    QProcess *process = child->process;
    process->disconnect(this);
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return; // its group is ended with `child`
    }
    process->setParent(nullptr);
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
}

void RemoteSaverView::readFrames()
{
    if (!m_child)
        return;
    bool arrived = false;
    for (;;) {
        FrameLink::Message m;
        ssize_t n = recv(m_child->socket, &m, sizeof m, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            m_child->notifier->setEnabled(false); // its end closed; how it ended comes with `finished`
        if (n <= 0)
            break;
        // A frame due later, by the saver's own delay: it is hung only if it has not come some time after that.
        if (n == sizeof m && m.kind == FrameLink::FrameLater && m_child->awaiting)
            m_watchdog.start(int(std::min<std::uint32_t>(m.laterMs, 24 * 3600 * 1000)) + kHangMs);
        // Only a frame asked for, in one of the two buffers, is taken.
        if (n == sizeof m && m.kind == FrameLink::FrameReady && m.buffer < 2 && m_child->awaiting) {
            m_child->shown = int(m.buffer);
            m_child->awaiting = false;
            arrived = true;
        }
    }
    if (!arrived)
        return;
    m_watchdog.stop();
    ++m_framesShown;
    m_held = QImage();
    update();
    if (m_state == State::Starting) {
        m_state = State::Drawing;
        emit firstFrameShown();
    }
    askForFrame();
}

// Asks for the next frame when none is on its way, the view is seen, and the last ask is a frame's time ago.
void RemoteSaverView::askForFrame()
{
    if (!m_child || m_child->awaiting || m_pace.isActive() || !seen())
        return;
    const qint64 interval = qRound64(1000.0 / m_fps);
    const qint64 since = m_child->sinceAsked.elapsed();
    if (since < interval) {
        m_pace.start(int(interval - since));
        return;
    }
    FrameLink::Message next;
    next.kind = FrameLink::NextFrame;
    if (send(m_child->socket, &next, sizeof next, MSG_NOSIGNAL | MSG_DONTWAIT) != ssize_t(sizeof next))
        return; // the child is gone or going; `finished` says how
    m_child->awaiting = true;
    m_child->sinceAsked.start();
    m_watchdog.start(kHangMs);
}

void RemoteSaverView::childFinished(int exitCode, QProcess::ExitStatus status)
{
    if (!m_child)
        return;
    m_child->errorTail = (m_child->errorTail + m_child->process->readAllStandardError()).right(kErrorTail);
    QString reason = childSaid();
    if (reason.isEmpty() && status == QProcess::CrashExit)
        reason = tr("%1 crashed (%2)").arg(m_saver, signalName(exitCode));
    else if (reason.isEmpty())
        reason = tr("%1 stopped (exit status %2)").arg(m_saver).arg(exitCode);
    fail(reason);
}

// The child's last line on standard error, without the program's name and the saver's that begin it.
QString RemoteSaverView::childSaid() const
{
    return ::childSaid(m_child->errorTail, m_saver).left(kMaxReason);
}

void RemoteSaverView::fail(const QString &reason)
{
    endChild();
    m_held = QImage();
    m_state = State::Failed;
    m_reason = reason;
    setToolTip(m_saver + ": " + reason);
    platform_log("%s", qPrintable(reason.startsWith(m_saver) ? reason : m_saver + ": " + reason));
    update();
    emit failed(reason);
}

QSize RemoteSaverView::deviceSize() const
{
    const int most = DrowselCommand::kMaxSide;
    return (QSizeF(size()) * devicePixelRatioF()).toSize().expandedTo(QSize(1, 1)).boundedTo(QSize(most, most));
}

bool RemoteSaverView::seen() const
{
    if (!isVisible() || visibleRegion().isEmpty())
        return false;
    const QWindow *window = this->window()->windowHandle();
    return window && window->isExposed();
}

QImage RemoteSaverView::shownImage() const
{
    const QSize size = m_child->size;
    const uchar *frame = m_child->memory + m_child->shown * FrameLink::bufferBytes(size.width(), size.height());
    return QImage(frame, size.width(), size.height(), size.width() * 4, QImage::Format_RGB32);
}

void RemoteSaverView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_state == State::Failed) {
        paintTile(p);
        return;
    }
    const QImage image = m_child && m_child->shown >= 0 ? shownImage() : m_held;
    if (image.isNull()) {
        p.fillRect(rect(), kDark);
        if (m_state == State::Starting) {
            p.setPen(QColor(0x9a, 0x9a, 0x9a));
            p.drawText(rect(), Qt::AlignCenter, tr("Starting…"));
        }
    } else {
        // The frame is drawn at this view's size in device pixels, and shown as it is; while a resize settles
        // it is scaled to fit, keeping its shape.
        const QSizeF drawn = QSizeF(image.size()) / devicePixelRatioF();
        const QSizeF fit = drawn.scaled(QSizeF(size()), Qt::KeepAspectRatio);
        const QRectF target(QPointF((width() - fit.width()) / 2, (height() - fit.height()) / 2), fit);
        if (target != QRectF(rect()))
            p.fillRect(rect(), kDark);
        if (fit != drawn)
            p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, image);
    }
    // Seen again after being hidden or covered: the frames start again.
    askForFrame();
}

// The error tile: the saver's name and why it stopped, wrapped within the view.
void RemoteSaverView::paintTile(QPainter &p)
{
    p.fillRect(rect(), kDark);
    const int margin = std::clamp(height() / 16, 3, 12);
    p.fillRect(QRect(0, 0, width(), std::max(2, margin / 3)), QColor(0xc0, 0x3a, 0x3a));
    QRect area = rect().adjusted(margin, margin, -margin, -margin);
    p.setClipRect(area);
    QFont title = font();
    title.setBold(true);
    title.setPixelSize(std::clamp(height() / 9, 10, 20));
    p.setFont(title);
    p.setPen(QColor(0xee, 0xee, 0xee));
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    const QRect used = p.boundingRect(area, flags, m_saver);
    p.drawText(area, flags, m_saver);
    area.setTop(used.bottom() + margin / 2);
    QFont body = font();
    body.setPixelSize(std::clamp(height() / 12, 9, 15));
    p.setFont(body);
    p.setPen(QColor(0xe8, 0xb4, 0xb4));
    // Paths and symbol names have no spaces: they break anywhere rather than run off the tile.
    QTextOption wrap(Qt::AlignLeft | Qt::AlignTop);
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    p.drawText(QRectF(area), m_reason, wrap);
}

void RemoteSaverView::resizeEvent(QResizeEvent *)
{
    if (m_child && m_child->size != deviceSize())
        m_resizeSettle.start(kResizeSettleMs);
}

void RemoteSaverView::showEvent(QShowEvent *)
{
    if (m_launchPending)
        launch();
    else
        askForFrame();
}
