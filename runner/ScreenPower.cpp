/*
 * Drives monitor power through the XCB DPMS extension. The constructor checks that the extension
 * is present and that the server is capable; every other method returns early when it is not.
 * turnOff enables DPMS first if it was disabled and remembers doing so, and turnOn forces the
 * monitors on and disables DPMS again in that case. Each reply and error that XCB returns is
 * released with free.
 */
#include "runner/ScreenPower.h"

#include <xcb/dpms.h>
#include <xcb/xcb.h>

#include <cstdlib>

ScreenPower::ScreenPower(xcb_connection_t *c) : m_connection(c)
{
    // A null connection leaves the display unavailable, so every method returns early.
    if (!c)
        return;
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &xcb_dpms_id);
    if (!ext || !ext->present)
        return;
    xcb_dpms_capable_reply_t *capable = xcb_dpms_capable_reply(c, xcb_dpms_capable(c), nullptr);
    m_available = capable && capable->capable;
    free(capable);
}

bool ScreenPower::turnOff()
{
    if (!m_available)
        return false;
    xcb_dpms_info_reply_t *info = xcb_dpms_info_reply(m_connection, xcb_dpms_info(m_connection), nullptr);
    const bool enabled = info && info->state;
    free(info);
    // The server refuses a power level while DPMS is disabled.
    if (!enabled) {
        // The checked request waits for the server's verdict; on an error nothing is remembered
        // and the monitors stay on.
        if (xcb_generic_error_t *e = xcb_request_check(m_connection, xcb_dpms_enable_checked(m_connection))) {
            free(e);
            return false;
        }
        // Remembered so that turnOn puts DPMS back to disabled.
        m_enabledHere = true;
    }
    xcb_generic_error_t *e =
        xcb_request_check(m_connection, xcb_dpms_force_level_checked(m_connection, XCB_DPMS_DPMS_MODE_OFF));
    const bool done = !e;
    free(e);
    return done;
}

void ScreenPower::turnOn()
{
    if (!m_available)
        return;
    // Errors are discarded here; turning on cannot fail for the caller.
    free(xcb_request_check(m_connection, xcb_dpms_force_level_checked(m_connection, XCB_DPMS_DPMS_MODE_ON)));
    if (m_enabledHere)
        free(xcb_request_check(m_connection, xcb_dpms_disable_checked(m_connection)));
    m_enabledHere = false;
}

bool ScreenPower::isOff() const
{
    if (!m_available)
        return false;
    xcb_dpms_info_reply_t *info = xcb_dpms_info_reply(m_connection, xcb_dpms_info(m_connection), nullptr);
    // While DPMS is disabled the monitors count as on, whatever power level is reported.
    const bool off = info && info->state && info->power_level == XCB_DPMS_DPMS_MODE_OFF;
    free(info);
    return off;
}
