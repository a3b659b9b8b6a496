// Buffer objects are OpenGL 1.5; libGL exports their entry points.
#define GL_GLEXT_PROTOTYPES 1
#include "host/GLRunState.h"

#include <GL/glext.h>

namespace {

// The driver hands out names above every name it handed out before: the next one marks where a run's
// objects begin, and later where they end.
GLuint nextListName()
{
    GLuint n = glGenLists(1);
    glDeleteLists(n, 1);
    return n;
}

GLuint nextTextureName()
{
    GLuint n = 0;
    glGenTextures(1, &n);
    glDeleteTextures(1, &n);
    return n;
}

GLuint nextBufferName()
{
    GLuint n = 0;
    glGenBuffers(1, &n);
    glDeleteBuffers(1, &n);
    return n;
}

void resetMatrixStack(GLenum mode, GLenum depthQuery)
{
    glMatrixMode(mode);
    GLint depth = 1;
    glGetIntegerv(depthQuery, &depth);
    for (; depth > 1; --depth)
        glPopMatrix();
    glLoadIdentity();
}

} // namespace

void GLRunState::begin()
{
    if (m_active)
        return;
    m_active = true;
    m_lists.first = nextListName();
    m_textures.first = nextTextureName();
    m_buffers.first = nextBufferName();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
}

long GLRunState::end()
{
    if (!m_active)
        return 0;
    // A list left open would swallow the calls below.
    GLint open = 0;
    glGetIntegerv(GL_LIST_INDEX, &open);
    if (open)
        glEndList();
    glRenderMode(GL_RENDER);
    m_lists.end = nextListName();
    m_textures.end = nextTextureName();
    m_buffers.end = nextBufferName();
    long left = sweep(true);

    resetMatrixStack(GL_TEXTURE, GL_TEXTURE_STACK_DEPTH);
    resetMatrixStack(GL_PROJECTION, GL_PROJECTION_STACK_DEPTH);
    resetMatrixStack(GL_MODELVIEW, GL_MODELVIEW_STACK_DEPTH);
    // Down to the state kept at begin(), whatever the hack pushed and did not pop.
    GLint depth = 0;
    glGetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, &depth);
    for (; depth > 0; --depth)
        glPopClientAttrib();
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
    for (; depth > 0; --depth)
        glPopAttrib();
    // An error the run left must not be reported by the next one.
    for (int i = 0; i < 1000 && glGetError() != GL_NO_ERROR; ++i) {
    }
    m_active = false;
    return left;
}

long GLRunState::liveObjects() const
{
    return sweep(false);
}

long GLRunState::sweep(bool deleting) const
{
    long n = 0;
    for (GLuint name = m_lists.first; name < m_lists.end; ++name)
        if (glIsList(name)) {
            ++n;
            if (deleting)
                glDeleteLists(name, 1);
        }
    for (GLuint name = m_textures.first; name < m_textures.end; ++name)
        if (glIsTexture(name)) {
            ++n;
            if (deleting)
                glDeleteTextures(1, &name);
        }
    for (GLuint name = m_buffers.first; name < m_buffers.end; ++name)
        if (glIsBuffer(name)) {
            ++n;
            if (deleting)
                glDeleteBuffers(1, &name);
        }
    return n;
}
