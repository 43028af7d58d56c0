#pragma once
// The remembered intro ends: title id to whole seconds, the most recently
// set last, at most 200 titles.
#include "core/base/ordered_map.h"

#include <QString>

inline constexpr int kIntroPointsLimit = 200;

// Puts the title's intro end (fractions of a second dropped) last; the
// oldest titles go while more than `limit` remain. False, and nothing
// changed, for an empty id, a position that is not a number, or the value
// the title already has.
bool putIntroPoint(OrderedMap<qint64>& points, const QString& titleId, double positionSeconds,
                   int limit = kIntroPointsLimit);
