/*
 * Lays out a row of chips inside a strip that sits in a scroll area without visible scroll bars. A
 * tap only reports the chip's index through the callback; the highlight moves when
 * setSelectedIndex is called. What is hidden at either side is judged from the strip's position in
 * the viewport, so the fades work the same in both layout directions. Changes of size or selection
 * queue a reveal instead of scrolling at once, so that it runs when the layout has settled.
 */
#include "kit/controls/choice_chip_row.h"
#include "kit/style/transparent_scroll.h"
#include "kit/controls/choice_row_chip.h"

#include "kit/paint/paint_helpers.h"
#include "kit/controls/segmented_tabs.h"
#include "kit/tokens/tokens.h"
#include "kit/paint/shadow_underlay.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
constexpr int kPadding = 4;
constexpr int kGap = 2;
constexpr int kFadeWidth = 28;
// 28 + 4 = 32 px: a revealed chip stops clear of the fade, so it is not half washed out.
constexpr int kRevealMargin = kFadeWidth + kPadding;

// The white pill behind the selected chip, with a soft white glow.
class WhitePill : public QWidget
{
public:
    WhitePill() = default;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // The glow is given as a fixed rectangle, so it has to be set again at each new size.
        shadowOf(this)->setShadows(QRectF(rect()), Radius::pill, {BoxShadow{whiteAt(0.18), QPointF(), 16}});
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        fillRounded(p, QRectF(rect()), Radius::pill, Palette::white);
    }
};
} // namespace

// The rounded box around the selector: its padding lives in the selector's
// margins, so the highlight's glow may spread into it.
class ChoiceChipRowBase::Strip : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QRectF box = QRectF(rect());
        fillRounded(p, box, Radius::pill, sheenGradient(1));
        strokeRounded(p, box, Radius::pill, withAlpha(Palette::white, 31.0 / 255), 1);
    }
};

// The page's colour running out over the chips at an edge that scrolls.
class ChoiceChipRowBase::EdgeFade : public QWidget
{
public:
    // Lies over the chips, so it lets the mouse through to them. The explicit hide keeps it from
    // appearing along with the row; placeFades decides when it shows.
    EdgeFade(bool left, QWidget* parent) : QWidget(parent), m_left(left)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Runs from the outer edge, where the page colour is solid, to clear at the inner edge:
        // left to right for the left fade, right to left for the right one.
        QLinearGradient g(QPointF(m_left ? 0 : width(), 0), QPointF(m_left ? width() : 0, 0));
        g.setColorAt(0, Palette::background);
        g.setColorAt(1, withAlpha(Palette::background, 0));
        p.fillRect(rect(), g);
    }

private:
    bool m_left;
};

ChoiceChipRowBase::ChoiceChipRowBase(std::vector<ChoiceChipData> options, int selectedIndex,
                                     std::function<void(int)> onSelectedIndex, bool compact, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_selected(selectedIndex),
      m_onSelectedIndex(std::move(onSelectedIndex)), m_compact(compact), m_scroll(new QScrollArea(this)), m_strip(new Strip)
{
    m_tabs = new SegmentedTabs(
        int(m_options.size()), selectedIndex,
        [this](int index, bool selected) -> QWidget* {
            // An index past the end of the options gives an empty chip rather than reading outside
            // the vector.
            const ChoiceChipData data = index < int(m_options.size()) ? m_options[size_t(index)] : ChoiceChipData{};
            auto* chip = new ChoiceRowChip(data.label, data.icon, data.count, m_compact, [this, index] {
                if (m_onSelectedIndex)
                    m_onSelectedIndex(index);
            });
            chip->setSelected(selected);
            return chip;
        },
        [](QWidget* segment, int, bool selected) {
            if (auto* chip = qobject_cast<ChoiceRowChip*>(segment))
                chip->setSelected(selected);
        },
        [] { return new WhitePill; }, kGap, Motion::highlightMoveMs);
    auto* box = new QHBoxLayout(m_strip);
    box->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    box->setSpacing(0);
    box->addWidget(m_tabs);
    // The strip takes its size from its contents and not from the scroll area. Its resize events
    // therefore tell eventFilter that the chips have changed width.
    box->setSizeConstraint(QLayout::SetFixedSize);

    makeScrollViewTransparent(m_scroll);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(false);
    setTransparentScrollContent(m_scroll, m_strip);
    // A strip narrower than the viewport rests at the leading side, which is the right one under
    // right-to-left.
    m_scroll->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_scroll->viewport()->installEventFilter(this);
    m_strip->installEventFilter(this);
    m_leftFade = new EdgeFade(true, this);
    m_rightFade = new EdgeFade(false, this);
    // The range can change without the value changing, so both signals are needed to keep the
    // fades right.
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, &ChoiceChipRowBase::placeFades);
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &ChoiceChipRowBase::placeFades);
    m_revealSelected.request();
}

bool ChoiceChipRowBase::fadesLeft() const
{
    // The strip's x is relative to the viewport, so a negative value means that part of it is cut
    // off on the left, whatever the layout direction.
    return m_strip->x() < 0;
}

bool ChoiceChipRowBase::fadesRight() const
{
    return m_strip->x() + m_strip->width() > m_scroll->viewport()->width();
}

void ChoiceChipRowBase::placeFades()
{
    // The fades start null and are created after the event filters are installed; a call in
    // between does nothing.
    if (!m_leftFade || !m_rightFade)
        return;
    const int h = m_scroll->viewport()->height();
    m_leftFade->setGeometry(0, 0, kFadeWidth, h);
    m_rightFade->setGeometry(width() - kFadeWidth, 0, kFadeWidth, h);
    m_leftFade->setVisible(fadesLeft());
    m_rightFade->setVisible(fadesRight());
    m_leftFade->raise();
    m_rightFade->raise();
}

void ChoiceChipRowBase::revealSelected()
{
    // Worked out here rather than by QScrollArea::ensureWidgetVisible, which
    // reads the scroll value the wrong way round under right-to-left.
    QWidget* chip = m_tabs->segmentAt(m_selected);
    const int shown = m_scroll->viewport()->width();
    // Nothing to scroll when the strip fits. The test also keeps the bounds of the clamp below in
    // order, since its lower bound is then negative.
    if (chip && chip->isVisibleTo(m_strip) && m_strip->width() > shown) {
        const QRect box(chip->mapTo(m_strip, QPoint()), chip->size());
        int x = m_strip->x();
        // A chip too wide to keep both margins is centred; otherwise the strip moves just far
        // enough. With 300 px shown, a 500 px strip at x = 0 and an 80 px chip at 260, the chip's
        // right is 339, past the limit of 267, so x becomes 267 - 339 = -72.
        if (box.width() + 2 * kRevealMargin > shown)
            x = shown / 2 - box.center().x();
        else if (x + box.left() < kRevealMargin)
            x = kRevealMargin - box.left();
        else if (x + box.right() > shown - 1 - kRevealMargin)
            x = shown - 1 - kRevealMargin - box.right();
        x = std::clamp(x, shown - m_strip->width(), 0);
        QScrollBar* bar = m_scroll->horizontalScrollBar();
        // Under right-to-left the bar's zero is the strip's right end. With x = -72, 300 px shown
        // and a 500 px strip, the value is 72 left-to-right and 128 right-to-left.
        bar->setValue(m_scroll->isRightToLeft() ? x - shown + m_strip->width() : -x);
    }
    // Called even when the bar did not move, as an unchanged value sends no signal.
    placeFades();
}



bool ChoiceChipRowBase::eventFilter(QObject* watched, QEvent* event)
{
    // The strip grows when a chip's label changes (the selected one is
    // bolder): the row asks for its new width, so neither end is cut off.
    if (watched == m_strip && event->type() == QEvent::Resize) {
        updateGeometry();
        m_revealSelected.request();
    }
    if ((watched == m_strip && event->type() == QEvent::Move)
        || (watched == m_scroll->viewport() && event->type() == QEvent::Resize))
        placeFades();
    // A vertical wheel scrolls the strip sideways.
    if (event->type() == QEvent::Wheel && watched == m_scroll->viewport()) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const int delta = wheel->angleDelta().x() != 0 ? wheel->angleDelta().x() : wheel->angleDelta().y();
        QScrollBar* bar = m_scroll->horizontalScrollBar();
        // A strip that fits lets the wheel event go on. One that scrolls takes the event even at
        // its ends, so the page around it does not move instead. A delta of 120 changes the value
        // by 60.
        if (bar->maximum() > 0) {
            bar->setValue(bar->value() - delta / 2);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

ChoiceRowChip* ChoiceChipRowBase::chipAt(int index) const
{
    return qobject_cast<ChoiceRowChip*>(m_tabs->segmentAt(index));
}

void ChoiceChipRowBase::setOptionData(std::vector<ChoiceChipData> options)
{
    // Must come before setCount, because the function that builds a segment reads its data from
    // m_options. The selected index is left alone, so a caller whose options moved sets it
    // afterwards, as ChoiceChipRow::setOptions does.
    m_options = std::move(options);
    m_tabs->setCount(int(m_options.size()));
    for (int i = 0; i < int(m_options.size()); ++i) {
        if (ChoiceRowChip* chip = chipAt(i))
            chip->setCount(m_options[size_t(i)].count);
    }
    updateGeometry();
}

void ChoiceChipRowBase::setSelectedIndex(int index)
{
    // Does not call the selection callback, so it can be used from inside that callback without
    // looping. The index may be -1 when no option matches.
    m_selected = index;
    m_tabs->setSelectedIndex(index);
    m_revealSelected.request();
}

QSize ChoiceChipRowBase::sizeHint() const
{
    return m_strip->sizeHint();
}

void ChoiceChipRowBase::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout manages the scroll area, so it is sized by hand, before the fades that take their
    // height from its viewport.
    m_scroll->setGeometry(rect());
    placeFades();
    m_revealSelected.request();
}
