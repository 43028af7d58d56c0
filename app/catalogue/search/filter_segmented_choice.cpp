/*
 * Lays out one pressable segment for each option and marks those whose value equals the current
 * one. A tap only reports the value through the shared callback; the highlight moves when the
 * owner calls setCurrent(), which does not report back. The segments sit in the same order as
 * m_options, and setCurrent() relies on that to match them by index.
 */
#include "catalogue/search/filter_segmented_choice.h"

#include "kit/controls/pressable.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/text_block.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <cmath>

namespace {
constexpr qreal kIcon = 18;
constexpr qreal kIconGap = 8;

// One segment: draws an optional icon and a label as a centred group, on the gradient when current
// and on a faint fill when merely highlighted.
class FilterSegment : public Pressable
{
public:
    FilterSegment(const SegmentOption& option, std::function<void()> tap)
        : m_icon(option.icon), m_label(option.label, textStyle(13, 700))
    {
        m_label.setMaxLines(2);
        setHoverScale(1);
        setPressScale(0.97);
        setRingRadius(14);
        setAccessibleName(option.label);
        setOnTap(std::move(tap));
        setFixedHeight(FilterSegmentedChoice::kSegmentHeight);
        // Ignoring the width hint, together with the equal stretch in the row, gives segments the
        // same width whatever their labels.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    void setCurrent(bool current)
    {
        m_current = current;
        setAccessibleSelected(current);
        update();
    }
    QSize sizeHint() const override { return {80, FilterSegmentedChoice::kSegmentHeight}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_current)
            fillRounded(p, QRectF(rect()), 14, brandGradient(layoutDirection()));
        else if (isHighlighted())
            fillRounded(p, QRectF(rect()), 14, whiteAt(0.04));
        const QColor colour = m_current ? Palette::white : Palette::textSecondary;
        const qreal lead = m_icon.isNull() ? 0 : kIcon + kIconGap;
        // Keeps 8 px free on either side: a segment 120 wide with an icon leaves 120 - 16 - 26 =
        // 78 for the label. The floor of 10 keeps the width positive in a very narrow segment.
        const qreal room = std::max<qreal>(10, width() - 16 - lead);
        const QSizeF text = m_label.sizeFor(std::min(room, m_label.naturalWidth() + 1));
        const qreal total = lead + text.width();
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Measured from the reading start. With a width of 120 and a total of 76 it is 22, so the
        // icon's left edge is at 22, or at 120 - 22 - 18 = 80 in right-to-left.
        qreal start = (width() - total) / 2.0;
        if (!m_icon.isNull()) {
            const QRectF box(rtl ? width() - start - kIcon : start, (height() - kIcon) / 2.0, kIcon, kIcon);
            paintIcon(p, box, m_icon, kIcon, colour, layoutDirection());
            start += lead;
        }
        m_label.paint(p, QRectF(rtl ? width() - start - text.width() : start, (height() - text.height()) / 2.0,
                                text.width(), text.height()),
                      colour);
    }

private:
    Icon m_icon;
    TextBlock m_label;
    bool m_current = false;
};
} // namespace

FilterSegmentedChoice::FilterSegmentedChoice(QList<SegmentOption> options, const QString& current,
                                             std::function<void(const QString&)> onChange, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_current(current)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
    // The segments share one copy of the callback, which lives as long as any of their tap
    // handlers.
    auto change = std::make_shared<std::function<void(const QString&)>>(std::move(onChange));
    for (const SegmentOption& option : m_options) {
        const QString value = option.value;
        auto* segment = new FilterSegment(option, [change, value] {
            // An empty callback is allowed; taps then do nothing.
            if (*change)
                (*change)(value);
        });
        segment->setCurrent(value == m_current);
        m_segments.append(segment);
        row->addWidget(segment, 1);
    }
}

void FilterSegmentedChoice::setCurrent(const QString& value)
{
    m_current = value;
    // The cast holds because the constructor puts only FilterSegment objects in the list. A value
    // that matches no option leaves every segment unmarked.
    for (qsizetype i = 0; i < m_segments.size(); ++i)
        static_cast<FilterSegment*>(m_segments[i])->setCurrent(m_options[i].value == value);
}

void FilterSegmentedChoice::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    fillRounded(p, box, 18, blackAt(0.30));
    strokeRounded(p, box, 18, whiteAt(0.07), 1);
}
