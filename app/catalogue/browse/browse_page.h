#pragma once
// The page of the main tabs home, series and films: the rows that the home
// feed composition makes of the feed and the viewer's data, filtered to one
// kind when the tab asks for it, rebuilt in place on every change of the
// home feed, the library or the progress.
#include "catalogue/browse/home_composition.h"
#include "core/chrome/title_list_page.h"
#include "core/models/models_enums.h"

#include <QPointer>
#include <optional>

#include "catalogue/hero/home_hero.h"
#include "catalogue/rows/home_row_list.h"

class BrowsePage : public TitleListPage
{
    Q_OBJECT
public:
    // `kind`: none for all titles, else series or movie.
    BrowsePage(ScrollController* controller, std::optional<MediaType> kind, QWidget* parent = nullptr);
    std::optional<MediaType> kind() const { return m_kind; }
    HomeRowList* rowList() const { return m_list; }
    HomeHero* hero() const { return m_hero; }
    // The empty view under the hero when the composition has no row.
    QWidget* emptyRowsView() const { return m_emptyRows; }
    const BrowsePageState& state() const { return m_state; }

    static constexpr int kNearTop = 160;
    static const QString kLoadFailedTitle;
    static const QString kRetryLabel;
    static const QString kEmptyHomeTitle;
    static const QString kEmptyKindTitle;
    static const QString kEmptyBody;
    // The hero height h for a window height.
    static qreal heroHeightFor(qreal windowHeight);
    // The visible part of the hero on wide windows.
    static constexpr qreal kVisibleHeroShare = 0.92;
    static constexpr int kWideRowGap = 56;
    static constexpr int kCompactRowGap = 34;
    static constexpr int kCompactHeroGap = 12;
    static constexpr int kWideBottomGap = 80;
    static constexpr int kCompactBottomGap = 120;
    static constexpr int kEmptyLift = 120;

protected:
    void refresh() override;
    StateAreas watchedAreas() const override { return StateArea::home | StateArea::library | StateArea::progress; }
    void resizeEvent(QResizeEvent* event) override;
    bool bleedsUnderTopBar() const override { return true; }

private:
    // The hero, the rows or the empty view, and the gaps, built once and kept.
    void showContent(const QList<HomeRow>& rows, const ScreenMetrics& metrics);

    // The height the error view fills.
    int errorPageHeight() const;

    // Rebuilds when the page crosses the near-top line.
    void scrollChanged();

    std::optional<MediaType> m_kind;
    BrowsePageState m_state;
    QPointer<QWidget> m_content;
    QPointer<HomeHero> m_hero;
    QPointer<HomeRowList> m_list;
    QPointer<QWidget> m_topSpacer;
    QPointer<QWidget> m_heroGap;
    QPointer<QWidget> m_emptyRows;
    QPointer<QWidget> m_bottomGap;
    QString m_measures;
};
