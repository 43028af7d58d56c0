#pragma once
// One shadow of a rounded shape: its colour, how far it falls and how soft it is.
#include <QColor>
#include <QPointF>

struct BoxShadow
{
    QColor color;
    QPointF offset;
    qreal blurRadius = 0;
    bool operator==(const BoxShadow&) const = default;
};
