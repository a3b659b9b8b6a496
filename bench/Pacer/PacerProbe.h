#pragma once

// What the Pacer bundle shares with the pacing benchmark (exported as pacer_probe): the delay each draw
// returns, how long each draw keeps the processor busy, and hooks called as every draw starts and ends.
struct PacerProbe {
    unsigned long delay;
    long draw_us;
    void (*on_draw)();
    void (*on_draw_end)();
};
