#pragma once

// What the Sprite bundle shares with the presentation benchmark (exported as sprite_probe): how many frames
// it drew, and where its square is.
struct SpriteProbe {
    long draws;
    int x, y;
};

// The square's size and its step per frame, shared with the bare window the benchmark compares it with.
constexpr int kSpriteSize = 20;
constexpr int kSpriteStep = 4;

// The square's next place: across the view and back, a row lower at each turn.
inline void spriteStep(int *x, int *y, int *dx, int width, int height)
{
    *x += *dx;
    if (*x < 0 || *x + kSpriteSize > width) {
        *dx = -*dx;
        *x += 2 * *dx;
        *y = (*y + kSpriteSize) % (height - kSpriteSize);
    }
}
