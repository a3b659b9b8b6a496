#pragma once

#include "runner/SaverChild.h"

#include <QImage>
#include <QProcess>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>

#include <memory>

// Shows a saver that runs in a child process (`drowsel` drawing off screen and handing each frame back through
// shared memory), so that a saver that crashes, hangs or fails to load can't take this process down.
class RemoteSaverView : public QWidget {
    Q_OBJECT
public:
    explicit RemoteSaverView(QWidget *parent = nullptr);
    ~RemoteSaverView() override; // ends the child

    // Where the `drowsel` program is (default: beside this program, QCoreApplication::applicationDirPath()).
    void setDrowselProgram(const QString &path);
    // A folder its children look for savers in before the usual ones.
    void setSaverFolder(const QString &folder) { m_saverFolder = folder; }
    // Starts (or restarts) the saver of that name at this widget's size in device pixels; `resources` are values
    // for this run only (the preview's pending option values), given to the child as `--resources JSON`.
    // A hidden view starts its child once it is shown.
    void start(const QString &saverName, const QVariantMap &resources = {});
    void stop();
    // The memory its children may map (see SaverChild): a thumbnail's, unless set otherwise. From the next start.
    void setMemoryLimit(qint64 bytes);
    qint64 memoryLimit() const { return m_memoryLimit; }
    // Frames are asked for at most this often (thumbnails ~10 fps, the large preview 30).
    void setFramesPerSecond(double fps);
    enum class State { Idle, Starting, Drawing, Failed };
    State state() const { return m_state; }
    QString failureReason() const { return m_reason; } // the one-line reason shown on the error tile
    qint64 framesShown() const { return m_framesShown; }
    QImage lastFrame() const;
    // The child drawing now (0 when none): for tests and measurements.
    qint64 processId() const;

    // A child that has been asked for a frame and gives none for this long is taken as hung.
    static constexpr int kHangMs = 5000;
    // A resize restarts the child at the new size once the size has stayed put this long.
    static constexpr int kResizeSettleMs = 250;

signals:
    void firstFrameShown();
    void failed(const QString &reason);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Child;
    void launch();
    void endChild();
    void readFrames();
    void askForFrame();
    void childFinished(int exitCode, QProcess::ExitStatus status);
    void fail(const QString &reason);
    QString childSaid() const;
    QSize deviceSize() const;
    bool seen() const;
    QImage shownImage() const;
    void paintTile(QPainter &p);

    QString m_program;
    QString m_saverFolder;
    QString m_saver;
    QVariantMap m_resources;
    double m_fps = 10;
    qint64 m_memoryLimit = SaverChild::kThumbnailMemory;
    State m_state = State::Idle;
    QString m_reason;
    qint64 m_framesShown = 0;
    bool m_launchPending = false;
    std::unique_ptr<Child> m_child;
    // What the last run showed, kept on screen while a restart starts.
    QImage m_held;
    QTimer m_pace;
    QTimer m_watchdog;
    QTimer m_resizeSettle;
};
