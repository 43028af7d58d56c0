#pragma once
// The page of the main tabs home, series and films: the rows that the home
// feed composition makes of the feed and the viewer's data, filtered to one
// kind when the tab asks for it, rebuilt in place on every change of the
// home feed, the library or the progress.
#include "catalogue/home_composition.h"
#include "core/chrome/placeholder_page.h"
#include "core/models/models_enums.h"

#include <QPointer>
#include <optional>

#include "catalogue/rows/home_row_list.h"

class BrowsePage : public TitleListPage
{
    Q_OBJECT
public:
    // `kind`: none for all titles, else series or movie.
    BrowsePage(ScrollController* controller, std::optional<MediaType> kind, QWidget* parent = nullptr);
    std::optional<MediaType> kind() const { return m_kind; }
    HomeRowList* rowList() const { return m_list; }

protected:
    void refresh() override;
    StateAreas watchedAreas() const override { return StateArea::home | StateArea::library | StateArea::progress; }
    void resizeEvent(QResizeEvent* event) override;

private:
    std::optional<MediaType> m_kind;
    BrowsePageState m_state;
    QPointer<HomeRowList> m_list;
    QString m_measures;
};
