/*
 * Keeps one opacity value per view and turns it into visibility, mouse handling and a decoration
 * effect. show() records the chosen view and starts or jumps the values; each clock's valueChanged
 * then leads to apply(), which sets the effect and hides a view that reached 0 without being
 * chosen. A clock is a child of its view, so an entry's opacity may be read only while its view
 * still exists.
 */
#include "kit/motion/cross_fade_group.h"

#include "kit/paint/decoration_effect.h"

#include <QApplication>
#include <QWidget>

CrossFadeGroup::CrossFadeGroup(QObject* owner, int durationMs, const QEasingCurve& curve)
    : QObject(owner), m_curve(curve), m_durationMs(durationMs)
{
}

CrossFadeGroup::~CrossFadeGroup() = default;

void CrossFadeGroup::add(QWidget* view)
{
    // The clock belongs to its view: it rests while the view is hidden and goes with it.
    auto opacity = std::make_unique<Animated<qreal>>(view, 0.0);
    QPointer<QWidget> guard(view);
    connect(opacity->clock(), &AnimationClock::valueChanged, this, [this, guard] {
        // Finds the entry by its view at each step: a later add() may reallocate m_entries, which
        // would leave a captured Entry reference dangling.
        for (const Entry& e : m_entries)
            if (guard && e.view == guard)
                apply(e);
    });
    view->hide();
    m_entries.push_back(Entry{view, std::move(opacity)});
}

void CrossFadeGroup::show(QWidget* view, bool animate)
{
    const bool first = !m_chosen;
    m_chosen = true;
    if (view == m_current && !first)
        return;
    m_current = view;
    const bool fade = animate && !first && m_durationMs > 0;
    for (const Entry& e : m_entries) {
        if (!e.view)
            continue;
        const bool chosen = e.view == view;
        e.view->setAttribute(Qt::WA_TransparentForMouseEvents, !chosen);
        if (!chosen && e.view->isAncestorOf(QApplication::focusWidget()))
            QApplication::focusWidget()->clearFocus();
        // Shown before its animation starts, because a clock does not advance while its view is
        // hidden.
        if (chosen)
            e.view->show();
        if (fade && (chosen || (!e.view->isHidden() && e.opacity->value() > 0)))
            e.opacity->animateTo(chosen ? 1 : 0, m_durationMs, m_curve);
        else
            e.opacity->jumpTo(chosen ? 1 : 0);
        // jumpTo() emits nothing when the target is unchanged, so the new choice has to be applied
        // here too.
        apply(e);
    }
}

qreal CrossFadeGroup::opacityOf(const QWidget* view) const
{
    for (const Entry& e : m_entries)
        if (e.view && e.view == view)
            return e.view->isHidden() ? 0 : e.opacity->value();
    return 0;
}

bool CrossFadeGroup::isSwitching() const
{
    for (const Entry& e : m_entries)
        if (e.view && e.opacity->isAnimating())
            return true;
    return false;
}

void CrossFadeGroup::apply(const Entry& e)
{
    if (!e.view)
        return;
    const qreal v = e.opacity->value();
    const bool chosen = e.view == m_current;
    if (v <= 0 && !chosen)
        e.view->hide();
    // At rest only an existing effect is touched, so a fully shown view does not gain one.
    if (v <= 0 || v >= 1) {
        if (auto* effect = qobject_cast<DecorationEffect*>(e.view->graphicsEffect())) {
            effect->setOpacity(v >= 1 ? 1 : 0);
            if (v >= 1)
                dropDecorationIfIdle(e.view);
        }
        if (v <= 0 && chosen)
            decorationOf(e.view)->setOpacity(0); // chosen, its fade about to start
        return;
    }
    decorationOf(e.view)->setOpacity(v);
}
