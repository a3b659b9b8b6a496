#pragma once

#include <QSize>

#include <optional>

// Another program's X11 window, such as a screen locker's, that a saver draws inside.
namespace ForeignWindow {

// Its size, asked of the X server; nothing when there is no X display or no such window.
std::optional<QSize> size(unsigned long long id);

} // namespace ForeignWindow
