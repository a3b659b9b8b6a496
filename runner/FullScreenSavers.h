#pragma once

#include <QMetaObject>
#include <QRect>

#include <functional>
#include <memory>
#include <vector>

class QScreen;
class ScreenSaverView;

// A saver run as the screen saver itself: one view per monitor, each full screen on its own monitor and
// started, ending on user activity. A monitor plugged in while it runs gets a view of its own; one taken
// away takes its view with it.
class FullScreenSavers {
public:
    // Makes a view (not a preview) whose frame is `screen`.
    using Make = std::function<ScreenSaverView *(const QRect &screen)>;

    FullScreenSavers() = default;
    ~FullScreenSavers();
    FullScreenSavers(const FullScreenSavers &) = delete;
    FullScreenSavers &operator=(const FullScreenSavers &) = delete;

    // Shows the saver on every monitor; `first`, when given, takes the first monitor and `make` makes the
    // others. `ended` is called on the first key, click or pointer motion.
    void start(const Make &make, const std::function<void()> &ended, std::unique_ptr<ScreenSaverView> first = {});
    // Stops and deletes every view; monitors coming and going are no longer followed.
    void stop();

    bool isEmpty() const { return m_shown.empty(); }
    int count() const { return int(m_shown.size()); }
    // The view shown on `screen`, or null.
    ScreenSaverView *viewOn(const QScreen *screen) const;

private:
    void show(QScreen *screen, std::unique_ptr<ScreenSaverView> view);
    void screenRemoved(QScreen *screen);

    struct Shown {
        QScreen *screen;
        std::unique_ptr<ScreenSaverView> view;
    };
    std::vector<Shown> m_shown;
    Make m_make;
    std::function<void()> m_ended;
    QMetaObject::Connection m_added, m_removed;
};
