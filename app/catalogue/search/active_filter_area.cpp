/*
 * Swaps the set of chips and lets the area's height glide from the one on screen to the one the
 * new chips need. Each clock tick calls updateGeometry(), which makes the parent layout ask
 * heightForWidth() again, and that returns the blended height while the clock runs. settle() ends
 * the change and hides the area if no chips are left.
 */
#include "catalogue/search/active_filter_area.h"

#include "kit/lists/wrap_layout.h"

#include <QEvent>

ActiveFilterArea::ActiveFilterArea(QWidget* parent)
    : QWidget(parent), m_chips(new QWidget(this)), m_resize(new AnimationClock(this))
{
    m_layout = new WrapLayout(m_chips, kChipSpacing, kChipSpacing);
    m_resize->setCurve(Motion::standardCurve());
    m_resize->setValue(1);
    connect(m_resize, &AnimationClock::valueChanged, this, [this] { updateGeometry(); });
    connect(m_resize, &AnimationClock::finished, this, [this] { settle(); });
    // m_chips is placed by hand, not by a layout of this widget, so its LayoutRequest events have
    // to be watched to notice chips that change size.
    m_chips->installEventFilter(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    hide();
}

void ActiveFilterArea::setChips(const QList<QWidget*>& chips)
{
    // The height shown now is where the change starts from.
    m_from = isHidden() ? 0 : height();
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
        delete item;
    }
    for (QWidget* chip : chips)
        m_layout->addWidget(chip);
    // An emptied area stays visible here so that it can shrink; settle() hides it at the end.
    if (!chips.isEmpty())
        show();
    placeChips();
    m_resize->setDuration(durationMs);
    m_resize->forward(0);
    // If the clock is not running after forward(), the end state is applied directly.
    if (!m_resize->isRunning())
        settle();
    updateGeometry();
}

int ActiveFilterArea::targetHeightFor(int width) const
{
    if (m_layout->count() == 0)
        return 0;
    return kTopGap + std::max(0, m_layout->heightForWidth(width));
}

int ActiveFilterArea::heightForWidth(int width) const
{
    const int target = targetHeightFor(width);
    if (!m_resize->isRunning())
        return target;
    // The target is worked out for the width asked about, so a resize in mid-run moves the end
    // point: from 0 to 44 at a curved value of 0.5 gives 22.
    return int(std::lround(lerpValue(m_from, target, m_resize->curvedValue())));
}

QSize ActiveFilterArea::sizeHint() const
{
    const int w = width() > 0 ? width() : m_layout->sizeHint().width();
    return {m_layout->sizeHint().width(), heightForWidth(w)};
}

QSize ActiveFilterArea::minimumSizeHint() const
{
    return {0, heightForWidth(width())};
}

void ActiveFilterArea::settle()
{
    if (m_layout->count() == 0)
        hide();
    updateGeometry();
}

void ActiveFilterArea::placeChips()
{
    // The chips keep their full height; the area cuts them while it moves.
    const int h = std::max(0, m_layout->heightForWidth(width()));
    m_chips->setGeometry(0, kTopGap, width(), h);
}

void ActiveFilterArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChips();
}

bool ActiveFilterArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_chips && event->type() == QEvent::LayoutRequest) {
        placeChips();
        updateGeometry();
    }
    return QWidget::eventFilter(watched, event);
}
