// OpenGL errors as hacks see them: a checkpoint name, the error's text, and the end of the view's run.
#include <drowsel/screenhack_gl.h>

#include <cstdio>

void clear_gl_error()
{
    // A context that is lost keeps reporting; bound the loop rather than spin.
    for (int i = 0; i < 1000 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

void check_gl_error(const char *name)
{
    GLenum error = glGetError();
    if (error == GL_NO_ERROR)
        return;
    const char *text;
    char buffer[100];
    switch (error) {
    case GL_INVALID_ENUM: text = "invalid enum"; break;
    case GL_INVALID_VALUE: text = "invalid value"; break;
    case GL_INVALID_OPERATION: text = "invalid operation"; break;
    case GL_STACK_OVERFLOW: text = "stack overflow"; break;
    case GL_STACK_UNDERFLOW: text = "stack underflow"; break;
    case GL_OUT_OF_MEMORY: text = "out of memory"; break;
    default:
        snprintf(buffer, sizeof buffer, "unknown GL error %d", int(error));
        text = buffer;
        break;
    }
    drowsel_fatal("%s GL error: %s", name, text);
}
