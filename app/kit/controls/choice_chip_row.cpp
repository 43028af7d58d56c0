#include "kit/controls/choice_chip_row.h"
#include "kit/style/transparent_scroll.h"
#include "kit/controls/choice_row_chip.h"

#include "kit/paint/paint_helpers.h"
#include "kit/controls/segmented_tabs.h"
#include "kit/tokens/tokens.h"
#include "kit/paint/shadow_underlay.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
constexpr int kPadding = 4;
constexpr int kGap = 2;

// The white pill behind the selected chip, with a soft white glow.
class WhitePill : public QWidget
{
public:
    WhitePill() = default;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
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

ChoiceChipRowBase::ChoiceChipRowBase(std::vector<ChoiceChipData> options, int selectedIndex,
                                     std::function<void(int)> onSelectedIndex, bool compact, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_selected(selectedIndex),
      m_onSelectedIndex(std::move(onSelectedIndex)), m_compact(compact), m_scroll(new QScrollArea(this)), m_strip(new Strip)
{
    m_tabs = new SegmentedTabs(
        int(m_options.size()), selectedIndex,
        [this](int index, bool selected) -> QWidget* {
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
    box->setSizeConstraint(QLayout::SetFixedSize);

    makeScrollViewTransparent(m_scroll);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(false);
    setTransparentScrollContent(m_scroll, m_strip);
    m_scroll->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_scroll->viewport()->installEventFilter(this);
    m_strip->installEventFilter(this);
}

bool ChoiceChipRowBase::eventFilter(QObject* watched, QEvent* event)
{
    // The strip grows when a chip's label changes (the selected one is
    // bolder): the row asks for its new width, so neither end is cut off.
    if (watched == m_strip && event->type() == QEvent::Resize)
        updateGeometry();
    // A vertical wheel scrolls the strip sideways.
    if (event->type() == QEvent::Wheel && watched == m_scroll->viewport()) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const int delta = wheel->angleDelta().x() != 0 ? wheel->angleDelta().x() : wheel->angleDelta().y();
        QScrollBar* bar = m_scroll->horizontalScrollBar();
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
    m_selected = index;
    m_tabs->setSelectedIndex(index);
}

QSize ChoiceChipRowBase::sizeHint() const
{
    return m_strip->sizeHint();
}

void ChoiceChipRowBase::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_scroll->setGeometry(rect());
}
