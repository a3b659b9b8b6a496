#pragma once

#include <functional>
#include <memory>
#include <vector>

class QRect;
class ScreenSaverView;

// Runs a saver as the screen saver itself: one view per monitor, each full screen and started, ending on
// user activity. Views already in `views` take the first monitors; `make` makes (as non-previews) the
// views for the rest. `ended` is called on the first key, click or pointer motion.
void showOnEveryScreen(std::vector<std::unique_ptr<ScreenSaverView>> &views,
                       const std::function<ScreenSaverView *(const QRect &screen)> &make,
                       const std::function<void()> &ended);
