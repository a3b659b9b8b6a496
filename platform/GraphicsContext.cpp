#include "platform/GraphicsContext.h"

GraphicsContext::GraphicsContext(QImage *target) : m_target(target) {}

GraphicsContext::~GraphicsContext() = default;

void GraphicsContext::setTarget(QImage *target)
{
    m_target = target;
}
