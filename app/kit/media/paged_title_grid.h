#pragma once
// A grid of posters fed page by page by an injected loader: the first page is
// asked at once, every further page only by a tap on the footer's load-more
// or retry button. It shows a skeleton while the first page loads, how many
// titles remain, and an empty or failure view. Cells are built lazily by the
// poster grid, so a long list never holds a widget per title.
#include "core/models/title.h"
#include "kit/media/ranked_title_grid.h"
#include "kit/media/tilt_card.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class PosterGridSkeleton;
class StaggeredGrid;
class QVBoxLayout;

// What a host gives a paged title grid besides its loader.
struct PagedTitleGridOptions
{
    std::function<QWidget*()> emptyView;               // none: the default empty view
    std::function<void(const TitlePage&)> onPage;      // every loaded page
    std::function<qreal(qreal windowWidth)> inset;     // none: the window's page gutter
    TiltCard::OpenIntent onOpen;                       // a tapped poster
    bool ranked = false;                               // the first ten drawn larger with their ranks
    RankedTitleGrid::NumeralFactory rankNumeral;       // the ranked cells' numbers
};

class PagedTitleGrid : public QWidget
{
    Q_OBJECT
public:
    using Loader = std::function<QCoro::Task<TitlePage>(int offset)>;

    static const QString kFailureTitle;
    static const QString kRetryLabel;
    static const QString kMorePrefix;
    static const QString kEmptyTitle;
    static constexpr int kFooterGap = 24;
    static constexpr int kFooterFadeMs = 280;

    using Options = PagedTitleGridOptions;
    static constexpr int kRankedCount = 10;
    static constexpr int kRankedHeaderGap = 16;
    static constexpr int kRankedAfterGap = 32;

    // Starts loading the first page at once.
    explicit PagedTitleGrid(Loader loader, Options options = {}, QWidget* parent = nullptr);

    // What the footer shows.
    enum class FooterState { none, spinner, failure, more, empty };
    // The footer for a grid state, and the load-more text for a remaining count.
    static FooterState footerStateFor(int held, int total, bool loading, bool failed);
    static QString moreLabel(int remaining);

    // Loads the next page (the load-more and retry buttons call it).
    void loadMoreTitles();

    const QList<Title>& titles() const { return m_titles; }
    int total() const { return m_total; }
    bool isLoading() const { return m_loading; }
    const std::optional<QString>& failureText() const { return m_failure; }
    FooterState footerState() const;
    // The footer's text: the load-more label, the failure text or the empty title.
    QString footerText() const;
    QWidget* footerWidget() const { return m_footerView; }
    // The ordinary grid (the titles after the ranked ones, when ranked).
    StaggeredGrid* grid() const { return m_grid; }
    // The ranked part (ranked grids only; hidden until titles exist).
    QWidget* rankedPart() const { return m_rankedPart; }
    RankedTitleGrid* rankedGrid() const { return m_ranked; }
    PosterGridSkeleton* skeleton() const { return m_skeleton; }

    // Cell geometry for a window width: poster width + 24 and the base gap s.
    static qreal maxCellWidthFor(qreal windowWidth);
    static qreal baseGapFor(qreal windowWidth);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> load();
    void rebuild();
    void applyMetrics();
    QWidget* buildFooter();

    Loader m_loader;
    Options m_options;
    QList<Title> m_titles;
    int m_total = 0;
    bool m_loading = true;
    std::optional<QString> m_failure;
    quint64 m_generation = 0;

    QVBoxLayout* m_layout;
    QWidget* m_body;
    StaggeredGrid* m_grid;
    QWidget* m_rankedPart = nullptr;
    QWidget* m_rankedHeader = nullptr;
    RankedTitleGrid* m_ranked = nullptr;
    QWidget* m_rankedAfterGap = nullptr;
    PosterGridSkeleton* m_skeleton = nullptr;
    QWidget* m_footer;
    QWidget* m_footerView = nullptr;
    QPointer<QWidget> m_footerEntry; // the fade around the footer's view
    FooterState m_shownFooter = FooterState::none;
    std::optional<QString> m_shownFailure;
    int m_shownRemaining = -1;
};

// Twelve shimmering 2:3 tiles in the poster grid's geometry, shown while the
// first page loads.
class PosterGridSkeleton : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTiles = 12;
    static constexpr qreal kRadius = 10;
    PosterGridSkeleton(qreal maxCellWidth, qreal gap, QWidget* parent = nullptr);
    void setCellGeometry(qreal maxCellWidth, qreal gap);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    qreal m_maxCellWidth;
    qreal m_gap;
    QList<QWidget*> m_tiles;
};
