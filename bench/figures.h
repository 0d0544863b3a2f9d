#pragma once

// Median and range of a benchmark's measurements, printed one line each.
#include <QList>

#include <algorithm>
#include <cstdio>

namespace bench {

struct Figures
{
    double min = 0, median = 0, max = 0;
};

inline Figures figures(QList<double> v)
{
    std::sort(v.begin(), v.end());
    if (v.isEmpty())
        return {};
    return {v.first(), v[v.size() / 2], v.last()};
}

inline void print(const char *what, const Figures &f, const char *unit = "ms")
{
    std::printf("%-52s median %9.2f  range %9.2f - %9.2f %s\n", what, f.median, f.min, f.max, unit);
}

} // namespace bench
