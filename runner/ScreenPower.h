#pragma once

struct xcb_connection_t;

// Turns the monitors off and on through the X display's power management (DPMS), on a connection it
// does not own. DPMS that was disabled is enabled only while the monitors are off.
class ScreenPower {
public:
    explicit ScreenPower(xcb_connection_t *connection);
    // Whether the display can turn its monitors off.
    bool available() const { return m_available; }
    bool turnOff();
    void turnOn();
    // Whether the display's monitors are off now.
    bool isOff() const;

private:
    xcb_connection_t *m_connection = nullptr;
    bool m_available = false;
    bool m_enabledHere = false;
};
