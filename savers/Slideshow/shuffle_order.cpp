// Drawing without putting back, from a pool that grows while it is drawn from.
#include "shuffle_order.h"

std::size_t ShuffleOrder::next(std::size_t count, bool mayStartCycle)
{
    if (count < m_known) // the list was replaced: start again
        *this = ShuffleOrder(std::move(m_random));
    for (; m_known < count; ++m_known)
        m_pending.push_back(m_known);
    if (count == 0)
        return 0;
    const bool fresh = m_pending.empty();
    if (fresh && m_cycle > 0 && !mayStartCycle)
        return count;
    if (fresh)
        for (std::size_t i = 0; i < count; ++i)
            m_pending.push_back(i);
    if (fresh || m_cycle == 0)
        ++m_cycle;
    std::size_t at = m_random(m_pending.size());
    if (fresh && m_pending[at] == m_last && m_pending.size() > 1)
        at = (at + 1 + m_random(m_pending.size() - 1)) % m_pending.size();
    m_last = m_pending[at];
    m_pending[at] = m_pending.back();
    m_pending.pop_back();
    return m_last;
}
