#pragma once

#include "platform/PlatformExport.h"

class QImage;

// A 2-D drawing context over an image, with its origin at the bottom-left corner and y growing upwards.
class DROWSEL_PLATFORM_API GraphicsContext {
public:
    explicit GraphicsContext(QImage *target);
    ~GraphicsContext();

    // Aims the context at another image (the root window's surface after a resize).
    void setTarget(QImage *target);
    QImage *target() const { return m_target; }

private:
    QImage *m_target;
};
