/*
 * A chip is a pressable row of icon, label and count whose looks follow one selected flag.
 * setSelected passes through restyle, which sends the new state to the label, icon and count and
 * then refreshes the hover light. The white behind a selected chip is not drawn here, only the
 * faint light of an unselected one. Each animated value repaints its own widget as it moves.
 */
#include "kit/controls/choice_row_chip.h"
#include "kit/text/animated_text_style.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/persian.h"
#include "kit/text/text_view.h"
#include "kit/tokens/tokens.h"

#include <QHBoxLayout>
#include <QPainter>
#include <cmath>

// The icon, its colour animating between brand red and the secondary text colour.
class ChoiceRowChip::ChipIcon : public QWidget
{
public:
    explicit ChipIcon(const Icon& icon, QWidget* parent = nullptr)
        : QWidget(parent), m_icon(icon), m_colour(this, Palette::textSecondary, [this] { update(); })
    {
        setFixedSize(17, 17);
    }
    void setSelected(bool s) { m_colour.animateTo(s ? Palette::brandRed : Palette::textSecondary, Motion::hoverMs); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        paintIcon(p, QRectF(rect()), m_icon, 17, m_colour.value(), layoutDirection());
    }

private:
    Icon m_icon;
    Animated<QColor> m_colour;
};

// The count in Persian digits on a small pill; a new count scales and fades in.
class ChoiceRowChip::CountPill : public QWidget
{
public:
    explicit CountPill(QWidget* parent = nullptr)
        : QWidget(parent), m_switch(new AnimationClock(this, Motion::hoverMs)),
          m_fill(this, whiteAt(0.10), [this] { update(); }), m_ink(this, Palette::textSecondary, [this] { update(); })
    {
        // Starts at the end of the switch, so the text is drawn at full size without an animation.
        m_switch->setValue(1);
        connect(m_switch, &AnimationClock::valueChanged, this, qOverload<>(&QWidget::update));
        for (TextBlock* b : {&m_text, &m_old}) {
            b->setStyle(textStyle(11.5, 800, Palette::textSecondary));
            b->setMaxLines(1);
            b->setAlign(TextAlign::center);
        }
    }
    void setText(const QString& text)
    {
        if (text == m_text.text())
            return;
        // The old text is kept before it is overwritten, since paintEvent needs both while the
        // switch runs. An equal text has already returned above, so setting the same count again
        // does not replay it.
        m_old = m_text;
        m_text.setText(text);
        m_switch->forward(0.0);
        updateGeometry();
    }
    const QString& text() const { return m_text.text(); }
    void setSelected(bool s)
    {
        m_fill.animateTo(s ? blackAt(0.10) : whiteAt(0.10), Motion::hoverMs);
        m_ink.animateTo(s ? Palette::black : Palette::textSecondary, Motion::hoverMs);
    }
    QSize sizeHint() const override
    {
        // 7 px at each side and 1 px above and below, rounded up so that a fractional text width
        // is not cut.
        return QSize(int(std::ceil(m_text.naturalWidth() + 14)), int(std::ceil(m_text.lineHeight() + 2)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QRectF box = QRectF(rect());
        fillRounded(p, box, Radius::pill, m_fill.value());
        const qreal t = m_switch->value();
        // Draws one text scaled about the pill's centre, with the same number as its opacity and
        // scale. At t = 0.25 the old text is at 0.75 and the new one at 0.25. A progress of zero
        // is skipped, as there would be nothing to see.
        const auto paint = [&](const TextBlock& b, qreal progress) {
            if (progress <= 0 || b.text().isEmpty())
                return;
            p.save();
            p.setOpacity(progress);
            p.translate(box.center());
            p.scale(progress, progress);
            const qreal h = b.sizeFor(box.width()).height();
            b.paint(p, QRectF(-box.width() / 2, -h / 2, box.width(), h), m_ink.value());
            p.restore();
        };
        if (t < 1)
            paint(m_old, 1 - t);
        paint(m_text, t);
    }

private:
    AnimationClock* m_switch;
    Animated<QColor> m_fill;
    Animated<QColor> m_ink;
    TextBlock m_text;
    TextBlock m_old;
};

ChoiceRowChip::ChoiceRowChip(const QString& label, const Icon& icon, std::optional<int> count, bool compact,
                             std::function<void()> onTap, QWidget* parent)
    : Pressable(parent), m_compact(compact),
      m_label(new AnimatedTextStyle(new TextView(label, textStyle(compact ? 13 : 13.5, 600, Palette::textPrimary)))),
      m_count(new CountPill), m_hoverFill(this, 0.0, [this] { update(); })
{
    setHoverScale(1);
    setPressScale(0.94);
    setRingRadius(Radius::control);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_label->child()->setMaxLines(1);
    auto* row = new QHBoxLayout(this);
    const int pad = compact ? 12 : 16;
    row->setContentsMargins(pad, 0, pad, 0);
    row->setSpacing(0);
    if (!icon.isNull()) {
        m_icon = new ChipIcon(icon);
        row->addWidget(m_icon, 0, Qt::AlignVCenter);
        row->addSpacing(Spacing::s);
    }
    row->addWidget(m_label, 0, Qt::AlignVCenter);
    row->addSpacing(Spacing::s);
    row->addWidget(m_count, 0, Qt::AlignVCenter);
    // Hover and presses must reach the chip itself, not its parts. This has to follow the
    // addWidget calls, which make the parts children of the chip; a widget added later would need
    // the attribute too.
    for (QWidget* w : findChildren<QWidget*>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCount(count);
    setOnTap(std::move(onTap));
    setAccessibleName(label);
    setAccessibleSelected(m_selected);
    // setSelected returns early for an unchanged state, so the first styling has to be asked for
    // here.
    restyle();
}

void ChoiceRowChip::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    setAccessibleSelected(selected);
    restyle();
}

void ChoiceRowChip::setCount(std::optional<int> count)
{
    // No count empties the text and hides the pill, whereas a count of 0 is shown as a digit.
    m_count->setText(count ? formatPersianDigits(*count) : QString());
    m_count->setVisible(count.has_value());
    auto* row = static_cast<QHBoxLayout*>(layout());
    // The gap before the count goes with it.
    const int gapIndex = row->indexOf(m_count) - 1;
    // The spacer is the item just before the count: index 3 when there is an icon (icon, gap,
    // label, gap, count), index 1 without one. Adding anything between the label and the count
    // would break this lookup.
    if (QLayoutItem* item = row->itemAt(gapIndex); item && item->spacerItem()) {
        item->spacerItem()->changeSize(count ? Spacing::s : 0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        // A layout does not notice changeSize by itself; without this it would keep the old gap.
        row->invalidate();
    }
    updateGeometry();
}

QString ChoiceRowChip::countText() const
{
    // Asks whether the pill was hidden explicitly, so the answer is also right while the chip or
    // its window is not on screen yet.
    return m_count->isHidden() ? QString() : m_count->text();
}

QSize ChoiceRowChip::sizeHint() const
{
    return QSize(QWidget::sizeHint().width(), m_compact ? 34 : 38);
}

void ChoiceRowChip::restyle()
{
    // The heavier weight makes a selected chip wider, so selecting can change the width of the
    // whole row.
    TextStyle style = textStyle(m_compact ? 13 : 13.5, m_selected ? 800 : 600, m_selected ? Palette::black : Palette::textPrimary);
    m_label->setStyle(style);
    if (m_icon)
        m_icon->setSelected(m_selected);
    m_count->setSelected(m_selected);
    // The hover light depends on the selected state as well, so it must be worked out again: a
    // chip selected under the pointer loses it.
    pressableStateChanged();
}

void ChoiceRowChip::pressableStateChanged()
{
    m_hoverFill.animateTo(isHighlighted() && !m_selected ? 0.08 : 0.0, hoverDurationMs, Motion::standardCurve());
    update();
}

void ChoiceRowChip::paintEvent(QPaintEvent*)
{
    const qreal a = m_hoverFill.value();
    // Nothing visible to draw, so the painter is not even opened.
    if (a <= 0.001)
        return;
    QPainter p(this);
    fillRounded(p, QRectF(rect()), Radius::pill, whiteAt(a));
}
