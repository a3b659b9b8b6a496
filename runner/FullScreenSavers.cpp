#include "runner/FullScreenSavers.h"

#include "platform/ScreenSaverView.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

FullScreenSavers::~FullScreenSavers()
{
    stop();
}

void FullScreenSavers::start(const Make &make, const std::function<void()> &ended,
                             std::unique_ptr<ScreenSaverView> first)
{
    stop();
    m_make = make;
    m_ended = ended;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : screens) {
        std::unique_ptr<ScreenSaverView> view(first ? first.release() : m_make(screen->geometry()));
        show(screen, std::move(view));
    }
    m_added = QObject::connect(qGuiApp, &QGuiApplication::screenAdded, [this](QScreen *screen) {
        show(screen, std::unique_ptr<ScreenSaverView>(m_make(screen->geometry())));
    });
    // Told while the screen's windows are still on it, before Qt moves them elsewhere.
    m_removed = QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, [this](QScreen *screen) {
        screenRemoved(screen);
    });
}

void FullScreenSavers::show(QScreen *screen, std::unique_ptr<ScreenSaverView> view)
{
    ScreenSaverView *v = view.get();
    m_shown.push_back({screen, std::move(view)});
    v->setUserActivityHandler(m_ended);
    // Pointer motion must arrive from the start, not only once the saver draws.
    v->setMouseTracking(true);
    v->setGeometry(screen->geometry());
    // On Wayland the window's screen is the only say a client has in where a full-screen window goes.
    v->winId();
    v->windowHandle()->setScreen(screen);
    v->showFullScreen();
    v->startAnimation();
}

void FullScreenSavers::screenRemoved(QScreen *screen)
{
    std::vector<std::unique_ptr<ScreenSaverView>> gone;
    for (auto it = m_shown.begin(); it != m_shown.end();)
        if (it->screen == screen) {
            gone.push_back(std::move(it->view));
            it = m_shown.erase(it);
        } else {
            ++it;
        }
    for (auto &view : gone)
        if (view->isAnimating())
            view->stopAnimation();
}

void FullScreenSavers::stop()
{
    QObject::disconnect(m_added);
    QObject::disconnect(m_removed);
    std::vector<Shown> shown = std::move(m_shown);
    m_shown.clear();
    for (Shown &s : shown)
        if (s.view->isAnimating())
            s.view->stopAnimation();
}

ScreenSaverView *FullScreenSavers::viewOn(const QScreen *screen) const
{
    for (const Shown &s : m_shown)
        if (s.screen == screen)
            return s.view.get();
    return nullptr;
}
