/*
 * Declares a scrolling row of ranked title cards and the pressable card it shows. A card holds its
 * own Title by value along with its rank, size and accent, and its two Animated values sit beside
 * the painters and text blocks it draws with. The row keeps the titles and one TrendCardSize, and
 * builder() supplies the function type the row strip uses for its items.
 */
#pragma once
// The trend row: ranked landscape cards of trending titles, each with its
// poster blurred behind a scrim, a big rank number, the poster as a
// thumbnail and the title's facts.
#include "catalogue/rows/home_rows.h"
#include "catalogue/rows/rank_numeral.h"
#include "catalogue/rows/row_geometry.h"
#include "catalogue/rows/titled_scroll_row.h"
#include "kit/controls/pressable.h"
#include "kit/controls/rating_chip.h"
#include "kit/paint/paint_cache.h"
#include "kit/text/text_block.h"

class BlurredPictureLayer;
class PosterHero;
class RowHeading;
class InfoPillPainter;

class TrendCard : public Pressable
{
    Q_OBJECT
public:
    TrendCard(const Title& title, int rank, const TrendCardSize& size, const QColor& accent,
              QWidget* parent = nullptr);
    // Declared here and defined elsewhere because m_year is a unique_ptr to a type that is only
    // forward-declared: destroying it needs the complete type.
    ~TrendCard() override;

    const Title& title() const { return m_title; }
    int rank() const { return m_rank; }
    const TrendCardSize& cardSize() const { return m_size; }
    BlurredPictureLayer* background() const { return m_background; }
    qreal titleSize() const { return m_name.style().size; }
    bool showsOverview() const { return m_showOverview; }
    QString genreLine() const { return m_genres.text(); }
    // Reads a flag that starts out false, so a card has no chip until m_hasRating is set.
    bool hasRatingChip() const { return m_hasRating; }
    bool hasYearPill() const;
    QRectF thumbnailRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void pressableStateChanged() override;

private:
    void updateShadow();
    void paintCard(QPainter& p);

    PaintCache m_cache;
    Title m_title;
    int m_rank;
    TrendCardSize m_size;
    QColor m_accent;
    BlurredPictureLayer* m_background;
    PosterHero* m_hero;
    RankNumeralPainter m_numeral;
    TextBlock m_name;
    TextBlock m_genres;
    TextBlock m_overview;
    RatingChipPainter m_rating;
    std::unique_ptr<InfoPillPainter> m_year;
    bool m_hasRating = false;
    bool m_showOverview = false;
    Animated<qreal> m_hover;
    Animated<qreal> m_thumbScale;
};

class TrendRow : public TitledScrollRow
{
    Q_OBJECT
public:
    TrendRow(const TrendRowData& data, qreal windowWidth, QWidget* parent = nullptr);
    // TrendRow has no field of its own for the window width, so the caller passes it again with
    // each new set of data.
    void setData(const TrendRowData& data, qreal windowWidth);
    RowHeading* heading() const;

private:
    RowStrip::ItemBuilder builder();
    QList<Title> m_titles;
    TrendCardSize m_size;
};
