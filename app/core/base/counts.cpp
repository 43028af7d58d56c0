#include "core/base/counts.h"

#include "core/base/digits.h"

#include <cmath>

QString formatPersianCount(const Json& value)
{
    if (value.is_null())
        return formatPersianDigits(0);
    if (value.is_number_float()) {
        // Whole reals up to 2^53 are exact integers; larger ones keep the real form.
        const double v = value.get<double>();
        if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) <= 9007199254740992.0)
            return formatPersianDigits(qint64(v));
    }
    return formatPersianDigits(value);
}
