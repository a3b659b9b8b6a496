// Dash patterns.
#include "ombrel/DashSpans.h"

int DashPattern::period() const
{
    int sum = 0;
    for (unsigned char d : dashes)
        sum += d;
    // An odd count repeats doubled, so its period is twice the sum: {3,2,4} gives 18, each dash
    // coming once even and once odd.
    return dashes.size() % 2 ? 2 * sum : sum;
}

DashWalker::DashWalker(const DashPattern &pattern, long position) : m_dashes(pattern.dashes)
{
    const int period = pattern.period();
    long at = period > 0 ? position % period : 0;
    // % keeps the dividend's sign: position -5 with period 18 gives 13.
    if (at < 0)
        at += period;
    // An empty pattern is one endless dash.
    m_remaining = m_dashes.empty() ? 1 << 30 : m_dashes[0];
    while (at >= m_remaining) {
        at -= m_remaining;
        m_index = (m_index + 1) % m_dashes.size();
        m_even = !m_even;
        m_remaining = m_dashes[m_index];
    }
    m_remaining -= int(at);
}

void DashWalker::next()
{
    if (m_dashes.empty()) {
        m_remaining = 1 << 30;
        return;
    }
    m_index = (m_index + 1) % m_dashes.size();
    m_even = !m_even;
    m_remaining = m_dashes[m_index];
}
