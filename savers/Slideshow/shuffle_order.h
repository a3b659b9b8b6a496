#pragma once

// The order pictures are shown in: shuffled, none twice until every one has been shown (a cycle), while
// the list may still be growing as the folder is scanned. A new cycle never starts with the picture that
// ended the last one.

#include <cstddef>
#include <functional>
#include <vector>

class ShuffleOrder {
public:
    // random(n) gives a number below n.
    explicit ShuffleOrder(std::function<std::size_t(std::size_t)> random) : m_random(std::move(random)) {}

    // The next of `count` pictures (those found so far), or `count` when there are none, or when all have
    // been shown and a new cycle may not start yet (more may still be found).
    std::size_t next(std::size_t count, bool mayStartCycle = true);
    // How many cycles have been started.
    int cycle() const { return m_cycle; }

private:
    std::function<std::size_t(std::size_t)> m_random;
    std::vector<std::size_t> m_pending;
    std::size_t m_known = 0;
    std::size_t m_last = 0;
    int m_cycle = 0;
};
