#pragma once
// The Persian labels of every enumeration value the service sends to the
// panel (kinds, statuses, reasons, entity types, audit actions), the tone a
// status is coloured with, and the left-to-right isolation of raw values.
#include "core/base/json.h"
#include "kit/tokens/tokens.h"

#include <QString>
#include <utility>
#include <vector>

// The label map, in its fixed order: value → label.
const std::vector<std::pair<QString, QString>>& adminLabelTable();

// The label of a value (its text form, matched exactly); a value the map
// lacks is shown as itself, every line isolated left to right.
QString adminLabel(const Json& value);
QString adminLabel(const QString& value);

// Every line of the value wrapped in U+2066 … U+2069, joined again with "\n".
QString isolateLtrLines(const Json& value);
QString isolateLtrLines(const QString& value);

// The tone a status is drawn in; exact match, everything else neutral.
Tone toneOfStatus(const Json& value);
Tone toneOfStatus(const QString& value);
