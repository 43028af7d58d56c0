#pragma once
// The heading of every home row: an icon tile in the row's colour, the title
// with an optional badge, an accent bar that grows in, an optional subtitle
// and an optional see-all pill. The tile springs in and the bar grows once,
// when the heading is created.
#include "catalogue/rows/section_style.h"
#include "kit/motion/animation.h"
#include "kit/text/text_block.h"

#include <QWidget>
#include <functional>
#include <optional>

class SeeAllButton;

class RowHeading : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kEntranceMs = 1100;

    RowHeading(const QString& title, const SectionStyle& style, std::optional<QString> subtitle = std::nullopt,
               std::function<void()> seeAll = {}, QWidget* parent = nullptr);

    QString title() const { return m_title.text(); }
    QString subtitle() const { return m_subtitle.text(); }
    const SectionStyle& style() const { return m_style; }
    SeeAllButton* seeAllButton() const { return m_seeAll; }
    // Where the entrance is: the tile's value i and the bar's value b.
    qreal iconValue() const;
    qreal barValue() const;
    qreal titleSize() const { return m_title.style().size; }
    AnimationClock* entrance() const { return m_clock; }

    // Updates the texts and the see-all action without playing the entrance again.
    void update(const QString& title, const SectionStyle& style, std::optional<QString> subtitle,
                std::function<void()> seeAll);
    using QWidget::update;

    // Follows the window's width class (title size, tile size, see-all label).
    void syncMetrics();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool compact() const;
    void applyMetrics();
    qreal tileSide() const;
    qreal textColumnHeight() const;
    void placeSeeAll();

    SectionStyle m_style;
    TextBlock m_title;
    TextBlock m_badge;
    TextBlock m_subtitle;
    bool m_hasSubtitle = false;
    SeeAllButton* m_seeAll = nullptr;
    std::function<void()> m_onSeeAll;
    AnimationClock* m_clock;
    QEasingCurve m_iconCurve;
    bool m_compact = false;
};
