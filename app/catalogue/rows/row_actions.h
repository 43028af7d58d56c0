#pragma once
// What the home rows' taps lead to, through the window's Destinations and
// the app state; each does nothing where neither is installed (a gallery).
#include "catalogue/rows/home_rows.h"
#include "kit/media/poster_hero.h"

#include <functional>
#include <optional>

class QWidget;

void openTitleFrom(QWidget* context, const Title& title, std::optional<PosterHeroSpec> hero = std::nullopt);
void playTitleFrom(QWidget* context, const Title& title);
void removeProgressFrom(QWidget* context, const Title& title);

// The see-all action of a row: none without a query; otherwise it asks the
// HomeRowList around `context` to open the see-all page of `title` and the
// query (the browse page pushes its collection page). The action belongs to
// views inside `context`, so it never outlives it.
std::function<void()> seeAllAction(const SeeAllQuery& query, const QString& title, QWidget* context);
