#pragma once
// One choice of a chip row or a selector: its value, label, optional icon and count.
#include "kit/paint/icon.h"

#include <QString>
#include <optional>

template <typename T>
struct TabOption
{
    T value;
    QString label;
    Icon icon;
    std::optional<int> count;
};
