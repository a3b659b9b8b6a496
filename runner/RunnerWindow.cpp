#include "runner/RunnerWindow.h"

#include "runner/RemoteSaverView.h"
#include "platform/UserDefaults.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>

RunnerWindow::RunnerWindow()
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(300);
    connect(&m_saveTimer, &QTimer::timeout, this, &RunnerWindow::saveFrame);
}

RunnerWindow::~RunnerWindow()
{
    // A window that goes while shown (the runner ended by a signal) keeps where it stood.
    if (isVisible())
        saveFrame();
    delete sheet.data();
    stopShownView();
}

void RunnerWindow::setShownView(QWidget *view, QLayout *holder)
{
    m_shown = view;
    m_holder = holder;
}

void RunnerWindow::replaceShownView(QWidget *view)
{
    // A sheet works on the old saver's preferences controller: it goes with the saver.
    delete sheet.data();
    stopShownView();
    QWidget *old = m_shown;
    if (m_holder) {
        m_holder->replaceWidget(old, view);
    } else {
        // Taken first: the window would only delete the old view later, and it must go now.
        takeCentralWidget();
        setCentralWidget(view);
    }
    m_shown = view;
    delete old;
}

void RunnerWindow::stopShownView()
{
    if (auto *saver = qobject_cast<RemoteSaverView *>(m_shown))
        saver->stop();
}

void RunnerWindow::setFrameAutosaveName(const QString &name) { m_autosaveName = name; }

bool RunnerWindow::restoreFrameFromPreferences()
{
    if (m_autosaveName.isEmpty())
        return false;
    const QStringList parts =
        UserDefaults::forDomain(kRunnerDomain).objectForKey(m_autosaveName).toString().split(' ', Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return false;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].toInt(&ok);
        if (!ok)
            return false;
    }
    QRect frame(v[0], v[1], qMax(v[2], minimumWidth()), qMax(v[3], minimumHeight()));
    bool onScreen = false;
    for (QScreen *screen : QGuiApplication::screens())
        onScreen = onScreen || screen->availableGeometry().intersects(frame);
    if (!onScreen && QGuiApplication::primaryScreen()) {
        // The monitor it stood on is gone: centre it on the main one, no larger than that.
        QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
        frame.setSize(frame.size().boundedTo(avail.size()).expandedTo(minimumSize()));
        frame.moveCenter(avail.center());
    }
    m_restoring = true;
    setGeometry(frame);
    m_restoring = false;
    return true;
}

void RunnerWindow::saveFrame()
{
    m_saveTimer.stop();
    if (m_autosaveName.isEmpty())
        return;
    QRect g = geometry();
    UserDefaults::forDomain(kRunnerDomain)
        .setObject(m_autosaveName, QString("%1 %2 %3 %4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()));
}

void RunnerWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    if (isVisible() && !m_restoring)
        m_saveTimer.start();
}

void RunnerWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (isVisible() && !m_restoring)
        m_saveTimer.start();
}

void RunnerWindow::closeEvent(QCloseEvent *event)
{
    if (m_saveTimer.isActive())
        saveFrame();
    delete sheet.data();
    stopShownView();
    QMainWindow::closeEvent(event);
}
