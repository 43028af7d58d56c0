#pragma once
// The page of the main tabs home, series and films: for now a titled list of
// the home feed's titles, filtered to one kind when the tab asks for it.
#include "core/models/models_enums.h"
#include "core/chrome/placeholder_page.h"

#include <optional>

class BrowsePage : public TitleListPage
{
    Q_OBJECT
public:
    // `kind`: none for all titles, else series or movie.
    BrowsePage(ScrollController* controller, std::optional<MediaType> kind, QWidget* parent = nullptr);
    std::optional<MediaType> kind() const { return m_kind; }

protected:
    void refresh() override;
    StateAreas watchedAreas() const override { return StateArea::home | StateArea::library | StateArea::progress; }

private:
    std::optional<MediaType> m_kind;
};
