#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>

namespace FrameLink {
struct Message;
}
class QSocketNotifier;
class QTimer;
class ScreenSaverView;

// The child's side of a remote view (see FrameLink.h): draws a frame of a started off-screen view each time
// the viewer asks, but no sooner than the saver's own delay allows, copies it into the shared buffer the
// viewer does not show, and says so. The viewer going away (its end of the socket closing) ends the event loop.
class FrameServer {
public:
    // Takes over the socket and the shared memory; null, and `error` says why, when the memory cannot hold
    // two frames of `size`.
    static std::unique_ptr<FrameServer> open(int socket, int memory, QSize size, QString *error);
    ~FrameServer();
    FrameServer(const FrameServer &) = delete;
    FrameServer &operator=(const FrameServer &) = delete;

    void serve(ScreenSaverView *view);

private:
    FrameServer(int socket, uchar *memory, std::size_t bytes, QSize size);
    void readRequests();
    void drawFrame();
    // Sends a message to the viewer; one that cannot be sent (the viewer gone) ends the event loop.
    void send(const FrameLink::Message &message);
    void copyIntoBuffer(const QImage &frame, int buffer);

    int m_socket;
    uchar *m_memory;
    std::size_t m_bytes;
    QSize m_size;
    ScreenSaverView *m_view = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
    // Holds an asked-for frame until the saver's delay is over.
    std::unique_ptr<QTimer> m_due;
    std::uint64_t m_number = 0;
    int m_nextBuffer = 0;
};
