#pragma once

// What the Pacer bundle shares with the pacing benchmark (exported as pacer_probe): the delay each draw
// returns, how long each draw keeps the processor busy, and a hook called at the start of every draw.
struct PacerProbe {
    unsigned long delay;
    long draw_us;
    void (*on_draw)();
};
