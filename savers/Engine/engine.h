#pragma once

// Engine: a running piston engine in OpenGL, one of ten car engines. What the saver's tests reach besides the
// exported table: the models, the per-screen state, the drawing primitives and the display lists.

#include <drowsel/vespren.h>
#include <drowsel/screenhack_gl.h>

struct rotator;
struct trackball_state;

struct engine_type {
    int cylinders;
    int includedAngle; // 0 inline, 180 flat, otherwise the angle between the banks of a V
    int pistonAngle[12]; // phase of each cylinder in the 720-degree cycle
    int speed; // crank degrees per frame
    const char *engineName;
};

constexpr int ENGINE_MODELS = 10;
extern const engine_type engines[ENGINE_MODELS];

// One screen's state.
struct Engine {
    GLXContext *glx_context;
    rotator *rot;
    trackball_state *trackball;
    Bool button_down_p;
    XFontStruct *xfont;
    GLuint font_dlist;
    char *engine_name;
    int engineType;
    float crankOffset;
    float crankWidth;
    int win_w, win_h;
    float sin_table[720];
    float cos_table[720];
    float boom_red[4];
    float boom_lpos[4];
    float boom_d, boom_wd;
    int boom_time;
    float viewer[3], lookat[3];
    int display_a;
    float ln[720], yp[720], ang[720];
    int ln_init;
    int lastPlug;
    GLuint shaft_list, piston_list;
    int shaft_polys, piston_polys;
};

// The per-screen records, indexed by screen number; null while no screen is initialised.
extern Engine *engine;
// How many records `engine` holds.
extern int engine_screens;

// Geometry (each returns the polygons it emitted) and the two display lists' contents.
int cylinder(Engine *e, GLfloat x, GLfloat y, GLfloat z, float length, float outer, float inner, int endcaps,
             int sang, int eang);
int Rect(GLfloat x, GLfloat y, GLfloat z, GLfloat w, GLfloat h, GLfloat t);
int CrankBit(Engine *e, GLfloat x);
int boom(Engine *e, GLfloat x, GLfloat y, int s);
int build_shaft(Engine *e);
int build_piston(Engine *e);
// Compiles the crankshaft and piston display lists of the engine's current model (tables made).
void build_lists(Engine *e);
void make_tables(Engine *e);
// The GL state the engine is drawn in, set once its context is current.
void set_engine_gl_state();
// Frames between two firings of the model, which is also how long a flash lives.
int flame_out(const engine_type &model);

void init_engine(ModeInfo *mi);
void draw_engine(ModeInfo *mi);
void reshape_engine(ModeInfo *mi, int width, int height);
Bool engine_handle_event(ModeInfo *mi, XEvent *event);
void release_engine(ModeInfo *mi);

// The hack's table for the adapter. The bundle exports the host table made from it,
// engine_drowsel_function_table (savers/Engine): symbols of archives stay inside the bundle.
extern vespren_function_table engine_vespren_function_table;
