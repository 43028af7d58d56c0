/*
 * Stores a title's position in whole seconds in a size-limited ordered map and reports whether the
 * call stored anything.
 */
#include "core/models/intro_points.h"

#include <cmath>

bool putIntroPoint(OrderedMap<qint64>& points, const QString& titleId, double positionSeconds, int limit)
{
    if (titleId.isEmpty() || !std::isfinite(positionSeconds))
        return false;
    // 12.1 and 12.9 both become 12, so moving between them returns false.
    const qint64 seconds = qint64(std::trunc(positionSeconds));
    if (const qint64* known = points.find(titleId); known && *known == seconds)
        return false;
    points.append(titleId, seconds);
    while (points.size() > limit)
        points.removeFirst();
    return true;
}
