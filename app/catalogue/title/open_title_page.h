#pragma once
// The one way into a title's page: poster cards, row cards, hero banners,
// search hits, history entries and notification links all open it here; a
// promotional banner that names no title only copies its link.
#include "core/models/title.h"
#include "kit/media/poster_hero.h"

#include <QCoro/QCoroTask>
#include <optional>

class QWidget;

// A banner's link is copied ("لینک کپی شد"; an empty link does nothing).
// Otherwise the title shown is the cached detailed copy when there is one,
// else the given title; a title without a display name (a stub of an id) is
// loaded first behind the busy layer, and a failed load opens nothing. The
// page is pushed as a sheet over the screen of `context`; with a hero spec
// the card's poster flies to it. Completes once the page is pushed (or
// nothing was done), not when it closes.
QCoro::Task<> openTitlePage(QWidget* context, Title title, std::optional<PosterHeroSpec> hero = std::nullopt);

extern const QString kLinkCopiedText;
