#pragma once
#include <QString>

struct Title;

// A title's IMDb rating with one decimal in Persian digits ("۷٫۵"), or ""
// when the rating is 0, negative or not a number.
QString ratingText(const Title& title);
QString ratingText(double rating);
