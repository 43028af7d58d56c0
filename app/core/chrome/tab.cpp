/*
 * Maps tabs to their texts and positions, relays tab requests and drives one scroll view for its
 * listeners. ScrollController keeps no offset of its own: reads and writes go to the attached
 * view's vertical scroll bar, whose valueChanged signal comes back out as offsetChanged. Jumps,
 * animation steps and user scrolling thus reach listeners by the same path. A set m_animation is
 * what marks an animation as running.
 */
#include "core/chrome/tab.h"

#include "kit/motion/animation.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

QString tabLabel(Tab tab)
{
    switch (tab) {
    case Tab::home: return QStringLiteral("خانه");
    case Tab::series: return QStringLiteral("سریال\u200Cها");
    case Tab::films: return QStringLiteral("فیلم\u200Cها");
    case Tab::newHot: return QStringLiteral("تازه و داغ");
    case Tab::myList: return QStringLiteral("فهرست من");
    case Tab::search: return QStringLiteral("جستجو");
    }
    return QString();
}

QString tabName(Tab tab)
{
    switch (tab) {
    case Tab::home: return QStringLiteral("Tab.home");
    case Tab::series: return QStringLiteral("Tab.series");
    case Tab::films: return QStringLiteral("Tab.films");
    case Tab::newHot: return QStringLiteral("Tab.newHot");
    case Tab::myList: return QStringLiteral("Tab.myList");
    case Tab::search: return QStringLiteral("Tab.search");
    }
    return QString();
}

int contentTabIndex(std::optional<Tab> tab)
{
    if (!tab)
        return -1;
    // The index counts within kContentTabs: newHot gives 3, while search is not in the array and
    // falls through to -1.
    for (int i = 0; i < int(kContentTabs.size()); ++i)
        if (kContentTabs[i] == *tab)
            return i;
    return -1;
}

RequestedTab& RequestedTab::instance()
{
    static RequestedTab* notifier = new RequestedTab; // lives for the whole run
    return *notifier;
}

void RequestedTab::set(std::optional<Tab> tab)
{
    m_value = tab;
    Q_EMIT changed();
}

RequestedTab& requestedTab()
{
    return RequestedTab::instance();
}

// ---- ScrollController --------------------------------------------------------

ScrollController::ScrollController(QObject* parent)
    : QObject(parent)
{
}

ScrollController::~ScrollController()
{
    stopAnimation();
    disconnect(m_valueConnection);
    disconnect(m_destroyedConnection);
}

// Replacing a view reports twice, first the detachment with offset 0, then the new view's offset;
// passing null only detaches the current one.
void ScrollController::attach(QAbstractScrollArea* view)
{
    if (view == m_view)
        return;
    if (m_view)
        detach(m_view);
    if (!view)
        return;
    m_view = view;
    m_valueConnection = connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this,
                                [this](int value) { Q_EMIT offsetChanged(value); });
    // When destroyed is emitted, the scroll area part of the view is already gone, so listeners
    // get a plain 0 instead of a read from the bar.
    m_destroyedConnection = connect(view, &QObject::destroyed, this, [this] {
        stopAnimation();
        m_view = nullptr;
        Q_EMIT attachmentChanged();
        Q_EMIT offsetChanged(0);
    });
    Q_EMIT attachmentChanged();
    Q_EMIT offsetChanged(offset());
}

void ScrollController::detach(QAbstractScrollArea* view)
{
    // Ignoring a view that is not the attached one lets an old page leave late without cutting off
    // its successor.
    if (!view || view != m_view)
        return;
    stopAnimation();
    disconnect(m_valueConnection);
    disconnect(m_destroyedConnection);
    m_view = nullptr;
    Q_EMIT attachmentChanged();
    Q_EMIT offsetChanged(0);
}

qreal ScrollController::offset() const
{
    return m_view ? qreal(m_view->verticalScrollBar()->value()) : 0.0;
}

void ScrollController::jumpTo(qreal offset)
{
    stopAnimation();
    if (m_view)
        m_view->verticalScrollBar()->setValue(int(std::lround(offset)));
}

void ScrollController::animateTo(qreal offset, int durationMs, const QEasingCurve& curve)
{
    stopAnimation();
    if (!m_view)
        return;
    const qreal from = this->offset();
    // qFuzzyCompare does not work well against 0, which is the top of the view; adding 1 to both
    // sides avoids that, so 0 and 0 are compared as 1 and 1.
    if (durationMs <= 0 || qFuzzyCompare(from + 1, offset + 1)) {
        jumpTo(offset);
        return;
    }
    m_from = from;
    m_to = offset;
    m_curve = curve;
    // The clock pauses while the view is hidden (its tab is not shown).
    m_animation = new AnimationClock(this, durationMs);
    m_animation->setPauseWith(m_view);
    // Each step interpolates between the stored ends: from 400 to 0, a curve value of 0.25 sets
    // the bar to 300.
    connect(m_animation, &AnimationClock::valueChanged, this, [this](qreal t) {
        if (m_view)
            m_view->verticalScrollBar()->setValue(int(std::lround(m_from + (m_to - m_from) * m_curve.valueForProgress(t))));
    });
    connect(m_animation, &AnimationClock::finished, this, [this] {
        // The clock is still emitting its own signal here, so its deletion is left to the event
        // loop.
        if (m_animation)
            m_animation->deleteLater();
        m_animation = nullptr;
    });
    m_animation->forward(0.0);
}

bool ScrollController::isAnimating() const
{
    return m_animation != nullptr;
}

void ScrollController::stopAnimation()
{
    if (!m_animation)
        return;
    m_animation->stop();
    m_animation->deleteLater();
    m_animation = nullptr;
}
