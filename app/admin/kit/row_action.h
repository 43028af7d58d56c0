#pragma once
// One entry of a row's menu: its label, its icon, what choosing it does, and
// whether it destroys something (drawn in the danger colour).
#include "kit/paint/icon.h"

#include <QString>
#include <functional>

struct RowAction
{
    QString label;
    Icon icon;
    std::function<void()> action;
    bool destructive = false;
};
