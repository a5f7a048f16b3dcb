#pragma once

#include <QtGlobal>

#include <initializer_list>
#include <vector>

namespace demo {

// splitmix64: a small generator whose sequence is the same on every platform
// and library (std distributions are not).
class Rng
{
public:
    explicit Rng(quint64 seed) : m_s(seed ^ 0x9E3779B97F4A7C15ULL) {}
    quint64 next()
    {
        quint64 z = (m_s += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // [0, 1)
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    // [lo, hi]
    qint64 range(qint64 lo, qint64 hi) { return lo + qint64(next() % quint64(hi - lo + 1)); }
    bool chance(double p) { return uniform() < p; }
    template<class T>
    const T &pick(const std::vector<T> &v) { return v[size_t(next() % v.size())]; }
    // Index by weights.
    int weighted(std::initializer_list<int> weights)
    {
        int total = 0;
        for (int w : weights)
            total += w;
        int r = int(next() % quint64(total));
        int i = 0;
        for (int w : weights) {
            if (r < w)
                return i;
            r -= w;
            ++i;
        }
        return i - 1;
    }

private:
    quint64 m_s;
};

} // namespace demo
