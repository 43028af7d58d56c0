#pragma once
// The dashboard's cards: a section card leading to a page (normal or
// compact, with its badge), the share bar, and one source's share card.
#include "admin/dashboard/dashboard_model.h"

#include <QWidget>
#include <functional>

class SectionBadgePill;
class HoverCard;
class TextView;

// A section card; it lives across the dashboard's rebuilds, so a new badge
// value restyles its pill in 280 ms (an urgent pill turns brand red with a
// red glow under it) instead of appearing anew.
class SectionCard : public QWidget
{
    Q_OBJECT
public:
    SectionCard(const SectionCardSpec& spec, const std::optional<Json>& stats, std::function<void()> onOpen,
                bool compact, QWidget* parent = nullptr);
    void setStats(const std::optional<Json>& stats);
    const SectionBadge& badge() const { return m_badge; }
    QString badgeText() const;
    QString title() const { return m_title; }
    HoverCard* card() const { return m_card; }
    // How urgent the pill looks now, 0 to 1 (it moves in 280 ms).
    qreal urgency() const;

private:
    void nameCard();

    SectionCardSpec m_spec;
    SectionBadge m_badge;
    QString m_title;
    HoverCard* m_card = nullptr;
    SectionBadgePill* m_pill = nullptr;
};

// The thin line over the figures while a reload runs: 16 px of room and an
// indeterminate 2 px line on a transparent track, opening and closing over 280 ms.
class ReloadLine : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kAbove = 16;
    static constexpr int kLine = 2;
    explicit ReloadLine(QWidget* parent = nullptr);
    void setOpen(bool open);
    bool isOpen() const { return m_open; }
    // How far open it is now, 0 to 1.
    qreal openness() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_open = false;
    QWidget* m_line;
    class Opening;
    Opening* m_opening;
};

// A 6 px track with the fraction (held to 0 … 1) drawn from its start side;
// it grows from 0 when first shown.
class ShareBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kGrowMs = 600;
    ShareBar(double fraction, const QColor& colour, QWidget* parent = nullptr);
    double fraction() const { return m_fraction; }
    QColor colour() const { return m_colour; }
    // The filled part as drawn now, in the bar's own coordinates.
    QRectF filledRect() const;
    QSize sizeHint() const override { return QSize(120, 6); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    double m_fraction;
    QColor m_colour;
    bool m_started = false;
    class Grow;
    Grow* m_grow;
};

class SourceShareCard : public QWidget
{
    Q_OBJECT
public:
    explicit SourceShareCard(const SourceShare& share, QWidget* parent = nullptr);
    const SourceShare& share() const { return m_share; }

private:
    SourceShare m_share;
};

// The share as a percentage text: round(100 × share) in Persian digits and "٪".
QString sharePercentText(double share);
