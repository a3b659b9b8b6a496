/*
 * Asks the X server for a window's size over the connection Qt's X11 platform already holds, so
 * anywhere else the answer is nothing.
 */
#include "runner/ForeignWindow.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace ForeignWindow {

std::optional<QSize> size(unsigned long long id)
{
    auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    xcb_generic_error_t *error = nullptr;
    xcb_get_geometry_reply_t *reply =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, xcb_drawable_t(id)), &error);
    // The error is dropped unread; a bad id shows as a null reply.
    free(error);
    if (!reply)
        return std::nullopt;
    QSize result(reply->width, reply->height);
    free(reply);
    return result;
}

} // namespace ForeignWindow
