/*
 * Compares texts with U+200C left out. The list search rests on the pairwise comparison, which
 * strips both sides only when they differ as they stand.
 */
#include "core/base/text_match.h"

#include <algorithm>

namespace {
constexpr QChar kZwnj(0x200C);
}

QString withoutZwnj(const QString& text)
{
    // Text without the character is returned as it is, with no edited copy.
    if (!text.contains(kZwnj))
        return text;
    QString out = text;
    out.remove(kZwnj);
    return out;
}

bool sameIgnoringZwnj(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    return withoutZwnj(a) == withoutZwnj(b);
}

bool containsIgnoringZwnj(const QStringList& list, const QString& text)
{
    return std::any_of(list.begin(), list.end(), [&](const QString& item) { return sameIgnoringZwnj(item, text); });
}
