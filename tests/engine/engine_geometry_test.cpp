// The Engine's primitives and display lists, drawn into an off-screen GL context: polygon counts, the flash's
// life, and the models' firing intervals.
#include "savers/Engine/engine.h"
#include "platform/GLContext.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

class EngineGeometry : public testing::Test {
protected:
    void SetUp() override
    {
        widget.resize(64, 64);
        widget.setAttribute(Qt::WA_DontShowOnScreen);
        GLPixelFormat format = GLPixelFormat::fromAttributes({8, 24, 11, 8, 12, 16, 0});
        context = GLContext::create(&widget, format, true);
        ASSERT_TRUE(context);
        context->makeCurrent();
        e = std::make_unique<Engine>();
        *e = Engine{};
        e->win_w = 640;
        e->win_h = 480;
        e->crankWidth = 1.5f;
        make_tables(e.get());
    }
    void TearDown() override { context->doneCurrent(); }

    QWidget widget;
    std::unique_ptr<GLContext> context;
    std::unique_ptr<Engine> e;
};

} // namespace

TEST_F(EngineGeometry, PrimitivesCountTheirPolygons)
{
    Engine *en = e.get();
    // A full circle at 40 segments visits 0, 9, ... 360 and then 369: 42 faces per ring.
    EXPECT_EQ(cylinder(en, 0, 0, 0, 2, 0.3f, 0.3f, 3, 0, 360), 126) << "solid: 42 outer quads, two disks of 42";
    EXPECT_EQ(cylinder(en, 0, 0, 0, 2, 1, 0.7f, 2, 0, 360), 168) << "cup: outer, ring, inner, crown";
    EXPECT_EQ(cylinder(en, 0, 0, 0, 0.1f, 1.05f, 1.05f, 0, 0, 360), 42) << "open band";
    // A sector 60..120: visits 60, 69, ... 114 and then 123 (8), its two faces, and two disks of 8.
    EXPECT_EQ(cylinder(en, 0, -0.5f, 0, 0.2f, 2, 2, 1, 60, 120), 8 + 2 + 16);
    EXPECT_EQ(Rect(0, 0, 0, 1, 1, 1), 6);
    EXPECT_EQ(CrankBit(en, 0), 6 + 26);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(EngineGeometry, PistonListCounts252)
{
    GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    int polys = build_piston(e.get());
    glEndList();
    EXPECT_EQ(polys, 252);
    glDeleteLists(list, 1);
}

TEST_F(EngineGeometry, ShaftListSetsTheCrankOffset)
{
    struct Case {
        int model;
        float crankOffset;
        int polys;
    };
    // Flywheel rim 168, spokes 12, stub 126, journals 126 each, and per cylinder a pin of 126 and two webs of 32.
    for (Case c : {Case{0, 3.3f, 168 + 12 + 126 + 3 * 126 + 3 * (126 + 64)},
                   Case{9, 1.65f, 168 + 12 + 126 + 12 * 126 + 12 * (126 + 64)}}) {
        e->engineType = c.model;
        EXPECT_EQ(build_shaft(e.get()), c.polys) << engines[c.model].engineName;
        EXPECT_FLOAT_EQ(e->crankOffset, c.crankOffset);
    }
}

TEST_F(EngineGeometry, LargerWindowsTessellateFiner)
{
    e->win_w = 4000; // 20 x 1.0 is still below 40 segments; 20 x 3.0 gives 60, step 6: 0..360, 366
    EXPECT_EQ(cylinder(e.get(), 0, 0, 0, 1, 3, 3, 0, 0, 360), 62);
}

TEST(EngineModels, AFlashLivesUntilTheNextFiring)
{
    struct Case {
        const char *model;
        int cylinders;
        int flameOut;
    };
    for (Case c : {Case{"Jaguar XKE", 12, 5}, Case{"BMW M3", 4, 15}, Case{"Honda Insight", 3, 20}}) {
        const engine_type *m = nullptr;
        for (const engine_type &t : engines)
            if (std::string(t.engineName) == c.model)
                m = &t;
        ASSERT_TRUE(m);
        EXPECT_EQ(m->cylinders, c.cylinders);
        EXPECT_EQ(flame_out(*m), c.flameOut) << c.model;
    }
    for (const engine_type &t : engines) {
        EXPECT_EQ(720 % t.speed, 0) << t.engineName;
        for (int i = 0; i < t.cylinders; ++i)
            EXPECT_EQ(t.pistonAngle[i] % t.speed, 0) << t.engineName << " cylinder " << i;
    }
}

TEST_F(EngineGeometry, AFlashGrowsSevenTimesThenShrinksOnAFourCylinder)
{
    e->engineType = 1; // BMW M3: flameOut 15
    EXPECT_EQ(boom(e.get(), 8, 0, false), 0) << "no flash, no firing: nothing";
    EXPECT_EQ(e->boom_time, 0);
    EXPECT_GT(boom(e.get(), 8, 0, true), 0);
    EXPECT_EQ(e->boom_time, 1);
    EXPECT_FLOAT_EQ(e->boom_d, 0.05f);
    std::vector<float> lengths;
    while (e->boom_time != 0) {
        boom(e.get(), 8, 0, false);
        lengths.push_back(e->boom_d);
    }
    // Ages 1..7 grow, 8..14 shrink, and at 15 the flash ends.
    ASSERT_EQ(lengths.size(), 15u);
    EXPECT_NEAR(lengths[6], 0.05f + 7 * 0.04f, 1e-5);
    EXPECT_NEAR(lengths[13], 0.05f, 1e-5);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
}
