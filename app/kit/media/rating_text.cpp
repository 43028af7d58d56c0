/*
 * Rounds a rating to one decimal before its digits become Persian, so 7.46 reads as 7.5; infinity
 * gives no text.
 */
#include "kit/media/rating_text.h"
#include "core/models/title.h"
#include "kit/text/persian.h"

#include <cmath>

QString ratingText(double rating)
{
    if (!std::isfinite(rating) || rating <= 0)
        return QString();
    return formatPersianDigits(QString::number(rating, 'f', 1));
}

QString ratingText(const Title& title) { return ratingText(title.imdbRating); }
