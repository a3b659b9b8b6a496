#include "runner/FullScreenSavers.h"

#include "platform/ScreenSaverView.h"

#include <QGuiApplication>
#include <QScreen>

void showOnEveryScreen(std::vector<std::unique_ptr<ScreenSaverView>> &views,
                       const std::function<ScreenSaverView *(const QRect &screen)> &make,
                       const std::function<void()> &ended)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (int i = int(views.size()); i < screens.size(); ++i)
        views.emplace_back(make(screens[i]->geometry()));
    for (int i = 0; i < int(views.size()); ++i) {
        ScreenSaverView *v = views[size_t(i)].get();
        v->setUserActivityHandler(ended);
        // Pointer motion must arrive from the start, not only once the saver draws.
        v->setMouseTracking(true);
        if (i < screens.size())
            v->setGeometry(screens[i]->geometry());
        v->showFullScreen();
        v->startAnimation();
    }
}
