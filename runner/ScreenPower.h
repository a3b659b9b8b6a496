#pragma once

struct xcb_connection_t;

// Turns the monitors off and on through the X display's power management (DPMS), on a connection it
// does not own (none: nothing to turn off). DPMS that was disabled is enabled only while the monitors are off.
class ScreenPower {
public:
    explicit ScreenPower(xcb_connection_t *connection);
    virtual ~ScreenPower() = default;
    // Whether the display can turn its monitors off.
    virtual bool available() const { return m_available; }
    virtual bool turnOff();
    virtual void turnOn();
    // Whether the display's monitors are off now.
    virtual bool isOff() const;

private:
    xcb_connection_t *m_connection = nullptr;
    bool m_available = false;
    bool m_enabledHere = false;
};
