#pragma once
// Opens the page of a title. For now the page is plain: the title's name in
// the page frame with its back button, and the poster frame the card's poster
// flies to.
#include "core/models/title.h"
#include "kit/media/poster_hero.h"

#include <QCoro/QCoroTask>
#include <optional>

class QWidget;

// Pushes the title page on the navigator of `context` with the fade-scale
// transition; with a hero spec the tapped card's poster flies to the page's
// poster frame. Completes once the page is pushed.
QCoro::Task<> openTitlePage(QWidget* context, Title title, std::optional<PosterHeroSpec> heroSpec = std::nullopt);
