#pragma once
// Whole numbers from JSON that came over the network. Casting a double
// outside the target type's range is undefined behaviour, so the range is
// checked before the cast; NaN and the infinities fail every check.

#include <QtGlobal>

#include <cmath>

namespace zor::json {

// `d` as an int when it is a whole number within int's range.
inline bool exactInt(double d, int *out)
{
    if (!(d >= -2147483648.0 && d <= 2147483647.0) || d != std::trunc(d))
        return false;
    *out = int(d);
    return true;
}

// The whole part of `d` (as a cast gives it), or `fallback` when that part
// lies outside int's range.
inline int truncatedInt(double d, int fallback = 0)
{
    if (d > -2147483649.0 && d < 2147483648.0)
        return int(d);
    return fallback;
}

// The same for 64-bit integers; 2^63 is exact as a double.
inline qint64 truncatedInt64(double d, qint64 fallback = 0)
{
    if (d >= -9223372036854775808.0 && d < 9223372036854775808.0)
        return qint64(d);
    return fallback;
}

}  // namespace zor::json
