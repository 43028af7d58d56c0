#pragma once
// The dashboard's cards: a section card leading to a page (normal or
// compact, with its badge), the share bar, and one source's share card.
#include "admin/dashboard/dashboard_model.h"

#include <QWidget>
#include <functional>

class TextView;

class SectionCard : public QWidget
{
    Q_OBJECT
public:
    SectionCard(const SectionCardSpec& spec, const std::optional<Json>& stats, std::function<void()> onOpen,
                bool compact, QWidget* parent = nullptr);
    const SectionBadge& badge() const { return m_badge; }
    QString badgeText() const;
    QString title() const { return m_title; }

private:
    SectionBadge m_badge;
    QString m_title;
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
