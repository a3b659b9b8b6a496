/*
 * Implements the server end of FrameLink. open checks that the inherited memory holds two frames
 * of the given size, maps it and checks the socket. serve must then be called with a started view,
 * which hooks a socket notifier and a single-shot timer into the event loop. Each wake-up drains
 * every pending request; a NextFrame either draws at once or arms the timer and tells the viewer
 * how long to wait. Frames alternate between buffers 0 and 1 and are numbered from 1. The
 * destructor unmaps the memory and closes the socket.
 */
#include "runner/FrameServer.h"

#include "platform/FrameTimer.h"
#include "platform/ScreenSaverView.h"
#include "runner/FrameLink.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

std::unique_ptr<FrameServer> FrameServer::open(int socket, int memory, QSize size, QString *error)
{
    // Two buffers back to back: 800x600 gives 1,920,000 bytes each, 3,840,000 in all.
    const std::size_t bytes = 2 * FrameLink::bufferBytes(size.width(), size.height());
    struct stat st = {};
    if (fstat(memory, &st) != 0 || std::size_t(st.st_size) < bytes) {
        *error = QString("--frame-memory %1 does not hold two frames of %2x%3").arg(memory).arg(size.width()).arg(size.height());
        return nullptr;
    }
    void *address = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, memory, 0);
    ::close(memory);
    if (address == MAP_FAILED) {
        *error = QString("cannot map the frame memory: %1").arg(strerror(errno));
        return nullptr;
    }
    struct stat ss = {};
    if (fstat(socket, &ss) != 0 || !S_ISSOCK(ss.st_mode)) {
        munmap(address, bytes);
        *error = QString("--serve-frames %1 is not a socket").arg(socket);
        return nullptr;
    }
    return std::unique_ptr<FrameServer>(new FrameServer(socket, static_cast<uchar *>(address), bytes, size));
}

FrameServer::FrameServer(int socket, uchar *memory, std::size_t bytes, QSize size)
    : m_socket(socket), m_memory(memory), m_bytes(bytes), m_size(size)
{
}

FrameServer::~FrameServer()
{
    // The notifier goes before the socket it watches is closed.
    m_notifier.reset();
    m_due.reset();
    munmap(m_memory, m_bytes);
    ::close(m_socket);
}

void FrameServer::serve(ScreenSaverView *view)
{
    m_view = view;
    m_notifier = std::make_unique<QSocketNotifier>(m_socket, QSocketNotifier::Read);
    // Requests sent before the loop runs wait in the socket, and wake it as soon as it does.
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { readRequests(); });
    m_due = std::make_unique<QTimer>();
    m_due->setSingleShot(true);
    m_due->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_due.get(), &QTimer::timeout, [this] { drawFrame(); });
}

void FrameServer::readRequests()
{
    bool wanted = false;
    // Drains without blocking. Several NextFrame packets in one wake-up count as one frame; EINTR
    // retries and EAGAIN ends the drain.
    for (;;) {
        FrameLink::Message m;
        ssize_t n = recv(m_socket, &m, sizeof m, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n <= 0) {
            // The viewer is gone: nobody will see another frame.
            m_notifier->setEnabled(false);
            QCoreApplication::exit(0);
            return;
        }
        // Short packets and other kinds are ignored.
        if (n == sizeof m && m.kind == FrameLink::NextFrame)
            wanted = true;
    }
    // A frame already waiting on the timer answers this request as well.
    if (!wanted || m_due->isActive())
        return;
    // The wait is in seconds: due 0.0204 s ahead gives ceil(20.4) = 21 ms.
    const double wait = m_view->nextFrameDue() - FrameTimer::now();
    if (wait <= 0) {
        drawFrame();
        return;
    }
    // A day at most: a saver's delay is an unsigned long of microseconds.
    const int ms = int(std::min(std::ceil(wait * 1000), 24 * 3600 * 1000.0));
    m_due->start(ms);
    FrameLink::Message later;
    later.kind = FrameLink::FrameLater;
    later.laterMs = std::uint32_t(ms);
    send(later);
}

void FrameServer::send(const FrameLink::Message &message)
{
    // A full socket (EAGAIN) only drops this message; any other failure ends the loop.
    if (::send(m_socket, &message, sizeof message, MSG_NOSIGNAL | MSG_DONTWAIT) != ssize_t(sizeof message) &&
        errno != EAGAIN)
        QCoreApplication::exit(0);
}

void FrameServer::drawFrame()
{
    m_view->animateOneFrame();
    // A saver that failed has said why on standard error, and its failure handler ends the program.
    if (!m_view->failure().isEmpty())
        return;
    // The buffer just drawn into becomes the one the viewer shows next, so drawing alternates 0,
    // 1, 0.
    const int buffer = m_nextBuffer;
    copyIntoBuffer(m_view->renderedFrame(), buffer);
    m_nextBuffer ^= 1;
    FrameLink::Message ready;
    ready.kind = FrameLink::FrameReady;
    ready.buffer = std::uint32_t(buffer);
    ready.number = ++m_number;
    send(ready);
}

void FrameServer::copyIntoBuffer(const QImage &drawn, int buffer)
{
    // RGB32 stores each pixel as 0xffRRGGBB, the layout FrameLink prescribes.
    QImage frame = drawn.convertToFormat(QImage::Format_RGB32);
    if (frame.isNull()) {
        frame = QImage(m_size, QImage::Format_RGB32);
        frame.fill(Qt::black);
    } else if (frame.size() != m_size) {
        // Stretched to the exact size, without keeping the aspect ratio.
        frame = frame.scaled(m_size);
    }
    uchar *to = m_memory + buffer * FrameLink::bufferBytes(m_size.width(), m_size.height());
    const std::size_t row = std::size_t(m_size.width()) * 4;
    // Copied a row at a time with constScanLine into rows packed at width × 4 bytes.
    for (int y = 0; y < m_size.height(); ++y)
        memcpy(to + y * row, frame.constScanLine(y), row);
}
