/*
 * Turns a rating into text with one decimal, or an empty string when it is zero, negative or not
 * finite.
 */
#include "kit/rating_text.h"
#include "core/title.h"
#include "kit/persian.h"

#include <cmath>

QString ratingText(double rating)
{
    if (!std::isfinite(rating) || rating <= 0)
        return QString();
    return formatPersianDigits(QString::number(rating, 'f', 1));
}

QString ratingText(const Title& title) { return ratingText(title.imdbRating); }
