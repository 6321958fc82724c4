#pragma once

#include <QList>
#include <QtGlobal>

#include <cstdint>

namespace taxgen {

// splitmix64: its output is fixed by its definition, so a seed gives the same files everywhere.
class TRandom
{
public:
    explicit TRandom(std::uint64_t seed) : m_state(seed) {}

    // The draw that follows the state z: a fixed mix of a number.
    static std::uint64_t mix(std::uint64_t z)
    {
        z += 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::uint64_t next()
    {
        const std::uint64_t z = mix(m_state);
        m_state += 0x9E3779B97F4A7C15ull;
        return z;
    }
    std::uint64_t below(std::uint64_t n) { return next() % n; }
    bool percent(int p) { return below(100) < std::uint64_t(p); }
    template <typename T> const T& pick(const QList<T>& list) { return list[qsizetype(below(list.size()))]; }
    // The first entries more often, as a region's payments gather on its capital, its main taxes and
    // its main trades: the lower of two draws.
    std::uint64_t skewed(std::uint64_t n) { return qMin(below(n), below(n)); }
    template <typename T> const T& pickSkewed(const QList<T>& list)
    {
        return list[qsizetype(skewed(list.size()))];
    }

private:
    std::uint64_t m_state;
};

} // namespace taxgen
