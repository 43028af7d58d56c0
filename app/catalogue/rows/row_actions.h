#pragma once
// What the home rows' taps lead to, through the window's Destinations and
// the app state; each does nothing where neither is installed (a gallery).
#include "catalogue/home_rows.h"
#include "kit/media/poster_hero.h"

#include <functional>
#include <optional>

class QWidget;

void openTitleFrom(QWidget* context, const Title& title, std::optional<PosterHeroSpec> hero = std::nullopt);
void playTitleFrom(QWidget* context, const Title& title);
void removeProgressFrom(QWidget* context, const Title& title);

// The see-all action of a row: none without a query; until collection pages
// open, it writes the query as a debug line.
std::function<void()> seeAllAction(const SeeAllQuery& query);
