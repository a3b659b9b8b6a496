// The GLX-style calls of the OpenGL host view: the pixel-format list init_GL asks for, its one retry, and the
// error checks that end the view's run.
// Framebuffer-object calls are declared only with prototypes asked for before gl.h is first included.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include "host/DrowselGLView.h"
#include "host/GLRunState.h"
#include "ombrel/HackFatal.h"
#include "platform/GLContext.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

TEST(GLPixelFormatList, FollowsDoubleBufferAndMultiSample)
{
    struct Case {
        bool doubleBuffer, multiSample;
        std::vector<int> list;
    };
    for (const Case &c : {Case{true, false, {8, 24, 11, 8, 12, 16, 5, 0}}, Case{false, false, {8, 24, 11, 8, 12, 16, 0}},
                          Case{true, true, {8, 24, 11, 8, 12, 16, 5, 55, 1, 56, 6, 0}},
                          Case{false, true, {8, 24, 11, 8, 12, 16, 55, 1, 56, 6, 0}}})
        EXPECT_EQ(DrowselGLView::pixelFormatAttributes(c.doubleBuffer, c.multiSample), c.list);
}

TEST(GLPixelFormatList, TheRetryDropsOnlyTheSampleCount)
{
    std::vector<int> retry = DrowselGLView::withoutSamples(DrowselGLView::pixelFormatAttributes(true, true));
    EXPECT_EQ(retry, (std::vector<int>{8, 24, 11, 8, 12, 16, 5, 55, 1, 0}));
    GLPixelFormat f = GLPixelFormat::fromAttributes(retry);
    EXPECT_TRUE(f.doubleBuffer);
    EXPECT_EQ(f.colorSize, 24);
    EXPECT_EQ(f.depthSize, 16);
    EXPECT_EQ(f.sampleBuffers, 1);
    EXPECT_EQ(f.samples, 0);
}

namespace {

// Runs `provoke` with an off-screen context current, then checks for errors under `name`; returns the reason
// the check ended the run with, or nothing.
std::string checkAfter(const char *name, const std::function<void()> &provoke)
{
    std::string reason;
    QWidget widget;
    widget.resize(16, 16);
    auto context = GLContext::create(&widget, GLPixelFormat::fromAttributes({8, 24, 11, 8, 12, 16, 0}), true);
    if (!context)
        return "no context";
    context->makeCurrent();
    clear_gl_error();
    provoke();
    try {
        check_gl_error(name);
    } catch (const HackFatal &fatal) {
        reason = fatal.reason;
    }
    context->doneCurrent();
    return reason;
}

} // namespace

TEST(GLErrors, APendingErrorIsNamedAndEndsTheRun)
{
    struct Case {
        const char *pattern;
        std::function<void()> provoke;
    };
    const Case cases[] = {
        {"probe GL error: invalid enum", [] { glEnable(0x1234); }},
        {"probe GL error: invalid value", [] { glLineWidth(-1); }},
        {"probe GL error: invalid operation", [] { glEndList(); }},
        {"probe GL error: stack overflow",
         [] {
             for (int i = 0; i < 100; ++i)
                 glPushMatrix();
         }},
        {"probe GL error: stack underflow", [] { glPopMatrix(); }},
        // A framebuffer without attachments cannot be drawn to: GL_INVALID_FRAMEBUFFER_OPERATION, 0x506.
        {"probe GL error: unknown GL error 1286",
         [] {
             GLuint fbo = 0;
             glGenFramebuffers(1, &fbo);
             glBindFramebuffer(GL_FRAMEBUFFER, fbo);
             glClear(GL_COLOR_BUFFER_BIT);
         }},
    };
    for (const Case &c : cases)
        EXPECT_EQ(checkAfter("probe", c.provoke), c.pattern);
}

TEST(GLErrors, NoErrorOrAClearedOneLetsTheRunGoOn)
{
    EXPECT_EQ(checkAfter("quiet", [] {}), "");
    EXPECT_EQ(checkAfter("cleared", [] {
                  glEnable(0x1234);
                  clear_gl_error();
              }),
              "");
}

// A run's display lists, textures and buffers go with its stop, on screen as off screen: each view's context is
// its own, so nothing but the run made them.
TEST(GLRunState, AStopDeletesTheListsTexturesAndBuffersTheRunLeft)
{
    for (bool offScreen : {true, false}) {
        SCOPED_TRACE(offScreen ? "off screen" : "on screen");
        QWidget view;
        view.resize(64, 48);
        if (!offScreen && GLContext::wantsOffScreen(&view))
            continue; // no window system here
        if (!offScreen) {
            view.show();
            QCoreApplication::processEvents();
        }
        auto context = GLContext::create(&view, GLPixelFormat::fromAttributes({8, 24, 11, 8, 12, 16, 5, 0}), offScreen);
        ASSERT_TRUE(context);
        ASSERT_EQ(context->isOffScreen(), offScreen);
        context->makeCurrent();
        GLuint before = 0;
        glGenTextures(1, &before); // made before the run: not the run's to delete
        glBindTexture(GL_TEXTURE_2D, before);
        GLRunState run;
        run.begin();
        GLuint texture = 0, buffer = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        GLuint list = glGenLists(1);
        glNewList(list, GL_COMPILE);
        glEndList();
        EXPECT_EQ(run.end(), 3);
        EXPECT_EQ(run.liveObjects(), 0);
        EXPECT_FALSE(glIsTexture(texture));
        EXPECT_FALSE(glIsBuffer(buffer));
        EXPECT_FALSE(glIsList(list));
        EXPECT_TRUE(glIsTexture(before));
        glDeleteTextures(1, &before);
        context->doneCurrent();
    }
}
