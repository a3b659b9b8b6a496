#pragma once

#include <GL/gl.h>

// What one run of a hack does to its view's OpenGL context, undone at its stop so that the next start draws
// from the state a fresh view has: the state the run changed goes back, and the display lists, textures and
// buffers it made are deleted. The context is the view's alone, on screen and off, so every name after those
// noted at the start is the run's.
class GLRunState {
public:
    // With the context current, before the run draws anything: keeps the fresh state and notes where the
    // run's object names begin.
    void begin();
    // With the context current, after the hack and the meter freed what they made: counts what the run left
    // alive, deletes it and restores the fresh state. Returns the count.
    long end();
    bool isActive() const { return m_active; }
    // Objects of the run alive now (zero once end() ran).
    long liveObjects() const;

private:
    struct Range {
        GLuint first = 0, end = 0;
    };
    long sweep(bool deleting) const;

    bool m_active = false;
    Range m_lists, m_textures, m_buffers;
};
