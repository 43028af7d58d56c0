/*
 * Keeps a vertical stack of keyed widgets in step with successive lists of parts while leaving
 * unchanged ones alone. setParts matches the new keys against m_shown, the live parts, rebuilds
 * that list and m_order, the sequence of parts and gaps, and relayout then refills the layout from
 * m_order. Keys must be unique and not empty: lookups go by key, and an empty key marks a gap.
 * Ending a hold with setHeld drops the gaps and closes the column up.
 */
#include "admin/title_editor/held_column.h"

#include "kit/motion/fade_out_ghost.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/tokens/motion_tokens.h"

#include <QSet>
#include <QVBoxLayout>
#include <algorithm>

HeldColumn::HeldColumn(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void HeldColumn::setParts(std::vector<Part> parts)
{
    QSet<QString> wanted;
    for (const Part& p : parts)
        wanted.insert(p.key);

    // Parts that went: a gap in their slot while held, nothing otherwise.
    for (const Shown& s : m_shown) {
        if (wanted.contains(s.key))
            continue;
        // Must come before the wrapper is hidden, since keepGap reads its height and fades it out.
        // An invisible part needs no gap, as nothing on screen could jump.
        QWidget* gap = m_held && s.wrapper->isVisible() ? keepGap(s.wrapper) : nullptr;
        for (Slot& slot : m_order)
            if (slot.key == s.key) {
                // An empty key turns the slot into a gap; if no widget was kept, the reordering
                // below skips it.
                slot.key.clear();
                slot.gap = gap;
            }
        s.wrapper->hide();
        s.wrapper->deleteLater();
    }

    // Parts that stay are updated in place; new ones enter.
    std::vector<Shown> next;
    for (Part& p : parts) {
        const auto it = std::find_if(m_shown.begin(), m_shown.end(), [&](const Shown& s) { return s.key == p.key; });
        if (it != m_shown.end()) {
            if (it->record != p.record) {
                it->wrapper->setChild(p.build());
                it->record = p.record;
            }
            next.push_back(*it);
            continue;
        }
        QWidget* content = p.build();
        // Parts without an entrance get a wrapper too, so m_shown can treat all parts alike.
        FadeSlideIn* wrapper = p.enter ? p.enter(content) : new FadeSlideIn(content, 0, 0, 0, false);
        wrapper->setParent(this);
        next.push_back({p.key, p.record, wrapper});
    }

    // The new order: each kept gap stays after the part that preceded it.
    std::vector<std::pair<QString, QPointer<QWidget>>> gaps;
    // Keys of departed parts were cleared above, so an anchor is a part that stays. If A, B, C
    // loses B while held, the gap is anchored to A and follows A even when the new order is C, A.
    // An empty anchor means the gap stood before the first part.
    QString anchor;
    for (const Slot& slot : m_order) {
        if (!slot.key.isEmpty())
            anchor = slot.key;
        else if (slot.gap)
            gaps.emplace_back(anchor, slot.gap);
    }
    std::vector<Slot> order;
    auto gapsAfter = [&](const QString& key) {
        for (const auto& [after, gap] : gaps)
            if (after == key)
                order.push_back({QString(), gap});
    };
    // Gaps with no part before them go to the top.
    gapsAfter(QString());
    for (const Shown& s : next) {
        order.push_back({s.key, nullptr});
        gapsAfter(s.key);
    }
    m_shown = std::move(next);
    m_order = std::move(order);
    relayout();
}

QWidget* HeldColumn::keepGap(FadeSlideIn* leaving)
{
    auto* gap = new QWidget(this);
    gap->setObjectName(QStringLiteral("heldGap"));
    gap->setFixedHeight(leaving->height());
    new FadeOutGhost(leaving, this, kFadeOutMs, Motion::easeIn());
    return gap;
}

void HeldColumn::setHeld(bool held)
{
    if (held == m_held)
        return;
    m_held = held;
    // Starting a hold changes nothing yet; it takes effect when a later setParts drops a part.
    if (held)
        return;
    bool had = false;
    for (Slot& slot : m_order)
        if (slot.key.isEmpty() && slot.gap) {
            slot.gap->deleteLater();
            had = true;
        }
    // The gaps are deleted later by the event loop, so their slots have to go now or relayout
    // would place them again.
    m_order.erase(std::remove_if(m_order.begin(), m_order.end(), [](const Slot& s) { return s.key.isEmpty(); }),
                  m_order.end());
    if (had)
        relayout();
}

void HeldColumn::relayout()
{
    // Deletes only the layout items; the widgets stay children of the column and are added again
    // below.
    while (QLayoutItem* item = m_layout->takeAt(0))
        delete item;
    for (const Slot& slot : m_order) {
        if (slot.key.isEmpty()) {
            if (slot.gap)
                m_layout->addWidget(slot.gap);
            continue;
        }
        for (const Shown& s : m_shown)
            if (s.key == slot.key) {
                m_layout->addWidget(s.wrapper);
                // Setting a parent leaves a widget hidden, so new wrappers need an explicit show.
                s.wrapper->show();
            }
    }
}

QWidget* HeldColumn::content(const QString& key) const
{
    for (const Shown& s : m_shown)
        if (s.key == key)
            return s.wrapper->child();
    return nullptr;
}

QStringList HeldColumn::keys() const
{
    QStringList out;
    for (const Shown& s : m_shown)
        out << s.key;
    return out;
}

int HeldColumn::heldGapCount() const
{
    return int(std::count_if(m_order.begin(), m_order.end(), [](const Slot& s) { return s.key.isEmpty() && s.gap; }));
}
