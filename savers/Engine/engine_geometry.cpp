// The Engine's static picture: the ten models, the angle tables, and the primitives every part is built from.
// The crank axis is x; a point at angle a, radius r around (y0, z0) is (y0 + r sin a, z0 + r cos a).
#include "savers/Engine/engine.h"

#include <cmath>

// Builds the engine's static picture: the model table, per-degree sine and cosine tables, and
// immediate-mode primitives that each return the polygons they emit. make_tables must run first,
// since cylinder reads both tables and the window size held in Engine. build_lists then records
// build_shaft and build_piston into display lists. boom runs each frame, keeping its flash in the
// Engine's boom fields and switching GL_LIGHT1 on and off. Phases in the table are degrees of a
// 720-degree cycle, so the 3-cylinder entry spaces them 720/3 = 240 apart.
const engine_type engines[ENGINE_MODELS] = {
    {3, 0, {0, 240, 480}, 12, "Honda Insight"},
    {4, 0, {0, 180, 540, 360}, 12, "BMW M3"},
    {4, 180, {0, 360, 180, 540}, 12, "VW Beetle"},
    {5, 0, {0, 576, 144, 432, 288}, 12, "Audi Quattro"},
    {6, 0, {0, 240, 480, 120, 600, 360}, 12, "BMW M5"},
    {6, 90, {0, 360, 480, 120, 240, 600}, 12, "Subaru XT"},
    {6, 180, {0, 360, 240, 600, 480, 120}, 12, "Porsche 911"},
    {8, 90, {0, 450, 90, 180, 270, 360, 540, 630}, 15, "Corvette Z06"},
    {10, 90, {0, 72, 432, 504, 288, 360, 144, 216, 576, 648}, 12, "Dodge Viper"},
    {12, 60, {0, 300, 240, 540, 480, 60, 120, 420, 600, 180, 360, 660}, 12, "Jaguar XKE"},
};

namespace {

const GLfloat blue[] = {0, 0, 1, 1};
const GLfloat green[] = {0, 1, 0, 1};
const GLfloat piston_colour[] = {0.6f, 0.6f, 0.6f, 1};
const GLfloat ring_colour[] = {0.2f, 0.2f, 0.2f, 1};

} // namespace

// One entry per degree over two turns; 57.29578 is degrees per radian, so entry 90 holds sin 90° =
// 1.
void make_tables(Engine *e)
{
    for (int i = 0; i < 720; i++) {
        e->sin_table[i] = sinf(float(i) / 57.29578f);
        e->cos_table[i] = cosf(float(i) / 57.29578f);
    }
}

// Two integer divisions: 720/speed frames make one cycle, shared among the cylinders. Speed 12
// with 4 cylinders gives 60/4 = 15 frames.
int flame_out(const engine_type &model)
{
    return (720 / model.speed) / model.cylinders;
}

// Draws a cylinder along +x from x to x + length about (y, z), swept from sang to eang. When outer
// > inner and endcaps is below 3 it is a tube: endcaps 0 puts rings on both ends, while 1 drops
// the ring at x and 2 the one at x + length, each putting a full disk there instead. Otherwise it
// is solid with radius outer, and gets disks at both ends when endcaps is non-zero. A sweep under
// 360 degrees also gets a flat face at each end.
int cylinder(Engine *e, GLfloat x, GLfloat y, GLfloat z, float length, float outer, float inner, int endcaps,
             int sang, int eang)
{
    int polys = 0;
    // A 1920-pixel window and outer 3 give (1920/200)*3 = 27 segments, which is raised to 40 and
    // kept even.
    int m = e->win_w > e->win_h ? e->win_w : e->win_h;
    int nsegs = int(float(m / 200) * outer);
    if (nsegs < 40)
        nsegs = 40;
    if (nsegs % 2)
        nsegs++;
    // Beyond 360 segments the step would be 0 degrees and the sweep would never end.
    if (nsegs > 360)
        nsegs = 360;
    // Integer degrees: 40 segments give a step of 9, while 50 give 7, which does not divide 360.
    int step = 360 / nsegs;
    GLfloat xl = x + length;
    bool tube = outer > inner && endcaps < 3;
    const float *sn = e->sin_table, *cs = e->cos_table;
    // Angles index tables of two turns: a sweep may run one step past 360.
    auto s = [sn](int a) { return sn[a % 720]; };
    auto c = [cs](int a) { return cs[a % 720]; };

    GLfloat y1 = y + s(sang) * outer, z1 = z + c(sang) * outer;
    GLfloat Y1 = y + s(sang) * inner, Z1 = z + c(sang) * inner;
    GLfloat y2, z2, Y2 = y, Z2 = z;
    // last is the first multiple of step past eang: sang 0, eang 360 and step 9 give 369, so a
    // full sweep overlaps its start by one segment.
    int last = sang;
    while (last <= eang)
        last += step;

    glPushMatrix();
    glBegin(GL_QUADS);
    for (int a = sang; a <= last; a += step) {
        y2 = y + s(a) * outer;
        z2 = z + c(a) * outer;
        if (tube) {
            Y2 = y + s(a) * inner;
            Z2 = z + c(a) * inner;
        }
        glNormal3f(0, y1, z1);
        glVertex3f(x, y1, z1);
        glVertex3f(xl, y1, z1);
        glNormal3f(0, y2, z2);
        glVertex3f(xl, y2, z2);
        glVertex3f(x, y2, z2);
        polys++;
        // On the first pass of a partial sweep, this is the flat face at sang, from the axis (or a
        // tube's inner wall) out to the outer wall.
        if (a == sang && eang - sang <= 359) {
            GLfloat py = tube ? Y1 : y, pz = tube ? Z1 : z;
            glVertex3f(x, py, pz);
            glVertex3f(x, y1, z1);
            glVertex3f(xl, y1, z1);
            glVertex3f(xl, py, pz);
            polys++;
        }
        if (tube) {
            if (endcaps != 1) {
                glNormal3f(-1, 0, 0);
                glVertex3f(x, y1, z1);
                glVertex3f(x, y2, z2);
                glVertex3f(x, Y2, Z2);
                glVertex3f(x, Y1, Z1);
                polys++;
            }
            glNormal3f(0, -Y1, -Z1);
            glVertex3f(x, Y1, Z1);
            glVertex3f(xl, Y1, Z1);
            glNormal3f(0, -Y2, -Z2);
            glVertex3f(xl, Y2, Z2);
            glVertex3f(x, Y2, Z2);
            polys++;
            if (endcaps != 2) {
                glNormal3f(1, 0, 0);
                glVertex3f(xl, y1, z1);
                glVertex3f(xl, y2, z2);
                glVertex3f(xl, Y2, Z2);
                glVertex3f(xl, Y1, Z1);
                polys++;
            }
        }
        y1 = y2;
        z1 = z2;
        Y1 = Y2;
        Z1 = Z2;
    }
    glEnd();

    if (eang - sang <= 359) {
        glBegin(GL_QUADS);
        glNormal3f(0, (xl - x) * (z1 - z), (xl - x) * (y - y1));
        glVertex3f(x, y, z);
        glVertex3f(x, y1, z1);
        glVertex3f(xl, y1, z1);
        glVertex3f(xl, y, z);
        glEnd();
        polys++;
    }

    // A solid gets disks at 0 and at length, facing -x and then +x. A tube gets one disk facing
    // +x: at x for endcaps 1, otherwise 0.01 past its far end.
    if (endcaps) {
        GLfloat start, end;
        int sign;
        if (!tube) {
            start = 0;
            end = length;
            sign = -1;
        } else {
            start = end = endcaps == 1 ? 0.0f : length + 0.01f;
            sign = end == 0 && endcaps != 1 ? -1 : 1;
        }
        // A zero length would never reach the far disk: draw the one disk it has.
        GLfloat advance = length > 0 ? length : end - start + 1;
        for (GLfloat offset = start; offset <= end; offset += advance) {
            GLfloat xd = x + offset;
            GLfloat py = y + s(sang) * outer, pz = z + c(sang) * outer;
            glBegin(GL_TRIANGLES);
            for (int a = sang; a <= last; a += step) {
                GLfloat ny = y + s(a) * outer, nz = z + c(a) * outer;
                glNormal3f(GLfloat(sign), 0, 0);
                glVertex3f(xd, y, z);
                glVertex3f(xd, py, pz);
                glVertex3f(xd, ny, nz);
                py = ny;
                pz = nz;
                polys++;
            }
            glEnd();
            if (!tube)
                sign = -sign;
        }
    }
    glPopMatrix();
    return polys;
}

// Box from (x, y, z) spanning +w in x, +h in y and -t in z, drawn as six quads with outward
// normals.
int Rect(GLfloat x, GLfloat y, GLfloat z, GLfloat w, GLfloat h, GLfloat t)
{
    GLfloat X = x + w, Y = y + h, Z = z - t;
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    glVertex3f(x, y, z);
    glVertex3f(x, Y, z);
    glVertex3f(X, Y, z);
    glVertex3f(X, y, z);
    glNormal3f(0, 0, -1);
    glVertex3f(x, y, Z);
    glVertex3f(x, Y, Z);
    glVertex3f(X, Y, Z);
    glVertex3f(X, y, Z);
    glNormal3f(0, 1, 0);
    glVertex3f(x, Y, z);
    glVertex3f(x, Y, Z);
    glVertex3f(X, Y, Z);
    glVertex3f(X, Y, z);
    glNormal3f(0, -1, 0);
    glVertex3f(x, y, z);
    glVertex3f(x, y, Z);
    glVertex3f(X, y, Z);
    glVertex3f(X, y, z);
    glNormal3f(-1, 0, 0);
    glVertex3f(x, y, z);
    glVertex3f(x, y, Z);
    glVertex3f(x, Y, Z);
    glVertex3f(x, Y, z);
    glNormal3f(1, 0, 0);
    glVertex3f(X, y, z);
    glVertex3f(X, y, Z);
    glVertex3f(X, Y, Z);
    glVertex3f(X, Y, z);
    glEnd();
    return 6;
}

// A plate 0.2 thick along x: a box over y -1.4 to 0.4 and z -0.5 to 0.5, plus a solid
// 60-to-120-degree wedge of radius 2 about y = -0.5, whose middle reaches y = 1.5.
int CrankBit(Engine *e, GLfloat x)
{
    int polys = Rect(x, -1.4f, 0.5f, 0.2f, 1.8f, 1.0f);
    polys += cylinder(e, x, -0.5f, 0, 0.2f, 2.0f, 2.0f, 1, 60, 120);
    return polys;
}

int boom(Engine *e, GLfloat x, GLfloat y, int s)
{
    const engine_type &model = engines[e->engineType];
    int flameOut = flame_out(model);
    if (e->boom_time == 0) {
        if (!s)
            return 0;
        e->boom_red[0] = e->boom_red[1] = 0;
        e->boom_time = 1;
        e->boom_d = 0.05f;
        glEnable(GL_LIGHT1);
    } else if (e->boom_time >= flameOut) {
        e->boom_time = 0;
        glDisable(GL_LIGHT1);
        return 0;
    } else if (e->boom_time <= 7 || s) {
        e->boom_time++;
        e->boom_red[0] = float(e->boom_red[0] + 0.2);
        e->boom_red[1] = float(e->boom_red[1] + 0.1);
        e->boom_d = float(e->boom_d + 0.04);
    } else {
        e->boom_time++;
        e->boom_red[0] = float(e->boom_red[0] - 0.2);
        e->boom_red[1] = float(e->boom_red[1] - 0.1);
        e->boom_d = float(e->boom_d - 0.04);
    }
    e->boom_lpos[0] = x - e->boom_d;
    e->boom_lpos[1] = y;
    glLightfv(GL_LIGHT1, GL_POSITION, e->boom_lpos);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, e->boom_red);
    glLightfv(GL_LIGHT1, GL_SPECULAR, e->boom_red);
    glLighti(GL_LIGHT1, GL_LINEAR_ATTENUATION, 1);
    glLighti(GL_LIGHT1, GL_CONSTANT_ATTENUATION, 0);
    glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, e->boom_red);
    // Depth 0.17 gives a radius of 0.51; depth 0.25 would give 0.75 and is held at 0.7.
    e->boom_wd = e->boom_d * 3;
    if (e->boom_wd > 0.7f)
        e->boom_wd = 0.7f;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // With depth writes off, the translucent disk does not block geometry drawn after it.
    glDepthMask(GL_FALSE);
    int polys = cylinder(e, x, y, 0, e->boom_d, e->boom_wd, e->boom_wd, 3, 0, 360);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    return polys;
}

// Sets crankOffset, the spacing of throws along x (3.3 for inline, 1.65 otherwise), and uses
// crankWidth as it was set before the call.
int build_shaft(Engine *e)
{
    const engine_type &model = engines[e->engineType];
    int polys = 0;
    e->crankOffset = model.includedAngle == 0 ? 3.3f : 1.65f;
    float co = e->crankOffset, cw = e->crankWidth;
    glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, blue);
    polys += cylinder(e, -2.5f, 0, 0, 1, 3, 2.5f, 0, 0, 360);
    polys += Rect(-2, -0.3f, 2.8f, 0.5f, 0.6f, 5.6f);
    polys += Rect(-2, -2.8f, 0.3f, 0.5f, 5.6f, 0.6f);
    polys += cylinder(e, -2, 0, 0, 2, 0.3f, 0.3f, 3, 0, 360);
    // Journal i ends at i*co + cw - 0.2 + co - cw + 0.4 = (i+1)*co + 0.2, the far face of the next
    // throw's first plate.
    for (int i = 0; i < model.cylinders - 1; i++)
        polys += cylinder(e, i * co + cw - 0.2f, 0, 0, co - cw + 0.4f, 0.3f, 0.3f, 3, 0, 360);
    int n = model.cylinders - 1;
    polys += cylinder(e, n * co + cw - 0.2f, 0, 0, 0.9f, 0.3f, 0.3f, 3, 0, 360);
    for (int j = 0; j < model.cylinders; j++) {
        glPushMatrix();
        // Rotates by phase plus 180, plus the bank angle for odd cylinders. Rotation is modulo
        // 360, so phases 0 and 360 share an angle; cylinder 1 of the eight-cylinder 90-degree
        // entry gets 450 + 180 + 90 = 720, the same as 0.
        glRotatef(GLfloat(model.pistonAngle[j] + 180 + (j % 2 ? model.includedAngle : 0)), 1, 0, 0);
        glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, blue);
        polys += cylinder(e, j * co, -1, 0, cw, 0.3f, 0.3f, 3, 0, 360);
        glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, green);
        polys += CrankBit(e, j * co);
        polys += CrankBit(e, j * co + cw - 0.2f);
        glPopMatrix();
    }
    return polys;
}

// The 90-degree turn about z lays cylinder's x axis along y. It is not undone here, so the
// compiled list leaves the matrix turned. The body is hollow (radius 1, 0.7 inside, length 2),
// with a ring at its base and a disk just past its top. Two bands of radius 1.05 sit at 1.6 and
// 1.8.
int build_piston(Engine *e)
{
    int polys = 0;
    glRotatef(90, 0, 0, 1);
    glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, piston_colour);
    glMaterialfv(GL_FRONT, GL_SPECULAR, piston_colour);
    glMateriali(GL_FRONT, GL_SHININESS, 20);
    polys += cylinder(e, 0, 0, 0, 2, 1, 0.7f, 2, 0, 360);
    glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, ring_colour);
    polys += cylinder(e, 1.6f, 0, 0, 0.1f, 1.05f, 1.05f, 0, 0, 360);
    polys += cylinder(e, 1.8f, 0, 0, 0.1f, 1.05f, 1.05f, 0, 0, 360);
    return polys;
}

// Needs a current context and make_tables done first; the lists capture the model and window size
// at the time of this call.
void build_lists(Engine *e)
{
    e->shaft_list = glGenLists(1);
    glNewList(e->shaft_list, GL_COMPILE);
    e->shaft_polys = build_shaft(e);
    glEndList();

    e->piston_list = glGenLists(1);
    glNewList(e->piston_list, GL_COMPILE);
    e->piston_polys = build_piston(e);
    glEndList();
}
