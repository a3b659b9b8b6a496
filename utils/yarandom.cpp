/*
 * Produces pseudo-random 32-bit values by summing two state entries a fixed lag apart and storing
 * the sum back. Every call works on the currently selected stream, which defaults to a
 * process-wide one and is switched by ya_random_use.
 */
#include <drowsel/yarandom.h>

#include <sys/time.h>
#include <unistd.h>

namespace {

constexpr int VectorSize = sizeof(ya_random_stream::a) / sizeof(uint32_t);
constexpr int Lag = 24;

ya_random_stream process_stream = {{
    0xEB80F366, 0x44068241, 0x93D35ED5, 0xA1623C12, 0x11DD8632, 0xFDE1FA5F, 0xFA230E48, 0x72E85B10,
    0x9827F166, 0x798E2CF6, 0x67AF5F1B, 0x8EBD32DA, 0x9DAE0C62, 0x227AACF2, 0x43D712BD, 0x393DBDC8,
    0x48A57D69, 0x13C8B554, 0x0826C09B, 0x51CAB3A6, 0x38BBE4DF, 0x36654B51, 0x61D2C494, 0xD66D3CC5,
    0x9B8B807E, 0x146C649C, 0x6ABD2A23, 0xB7C85386, 0x078AF698, 0x2BD8445A, 0x515A1D09, 0x05427279,
    0x07574CBF, 0x813AFF7E, 0xAFD7C584, 0x3E6E77DD, 0x6EF15ABD, 0x7DB73821, 0x350CD865, 0x8DF9C8A7,
    0x65FF2FAB, 0x171EA6DB, 0xE199FDD0, 0xC0C12FDC, 0x5FD61830, 0xF0E95360, 0x3AB5221F, 0xA3D37853,
    0x3201D676, 0x4159F6D6, 0x6ED088D0, 0x7404435D, 0x72358B50, 0xD935D20C, 0x7C2770D3,
}, 0, 0};
ya_random_stream *in_use = &process_stream;

inline uint32_t rotl(uint32_t v, int n)
{
    return (v << n) | (v >> (32 - n));
}

} // namespace

uint32_t ya_random()
{
    ya_random_stream &r = *in_use;
    // The sum wraps modulo 2^32 and overwrites the entry at i1. Both indices then advance and
    // wrap, so the gap between them stays the same.
    uint32_t result = r.a[r.i1] + r.a[r.i2];
    r.a[r.i1] = result;
    if (++r.i1 >= VectorSize)
        r.i1 = 0;
    if (++r.i2 >= VectorSize)
        r.i2 = 0;
    return result;
}

void ya_rand_init(unsigned int seed)
{
    uint32_t s = seed;
    // A zero seed means no seed was given, so one is derived from the current time and the process
    // id.
    if (s == 0) {
        struct timeval tv;
        gettimeofday(&tv, nullptr);
        uint32_t sec = uint32_t(tv.tv_sec), usec = uint32_t(tv.tv_usec), pid = uint32_t(getpid());
        s = rotl(sec * 999u, 11) + usec * 1001u;
        s = rotl(s, 7) + pid * 1003u;
        s = rotl(s, 13);
    }
    uint32_t *a = in_use->a;
    // The seed is added to the existing state rather than replacing it, so the outcome depends on
    // earlier calls.
    a[0] += s;
    for (int k = 1; k < VectorSize; ++k) {
        s = rotl(rotl(s * 999u, 9) + a[k - 1] * 1001u, 15);
        a[k] += s;
    }
    in_use->i1 = int(a[0] % VectorSize);
    in_use->i2 = (in_use->i1 + Lag) % VectorSize;
}

ya_random_stream ya_random_new_stream()
{
    // The copy is taken before the process stream advances, so the next request receives a
    // different copy.
    ya_random_stream copy = process_stream;
    ya_random_stream *was = ya_random_use(&process_stream);
    ya_random();
    ya_random_use(was);
    return copy;
}

ya_random_stream *ya_random_use(ya_random_stream *stream)
{
    ya_random_stream *was = in_use;
    // Null selects the process stream. The previous stream is returned so the caller can restore
    // it.
    in_use = stream ? stream : &process_stream;
    return was;
}
