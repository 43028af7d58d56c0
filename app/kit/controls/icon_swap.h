#pragma once
// A button's icon that swaps in over the hover duration when it changes: the
// old icon goes out while the new one comes in, each faded by its share.
#include "kit/paint/icon.h"

#include <functional>

class AnimationClock;
class QPainter;
class QWidget;

class IconSwap
{
public:
    // Repaints `owner` while a swap runs, which lasts `durationMs`.
    IconSwap(QWidget* owner, const Icon& icon, int durationMs);
    explicit IconSwap(QWidget* owner, const Icon& icon);

    const Icon& icon() const { return m_icon; }
    // The icon going out while a swap runs, and the swap's progress (1 at rest).
    const Icon& previous() const { return m_previous; }
    qreal progress() const;
    // Starts a swap to `icon`; nothing when it is the one shown.
    void set(const Icon& icon);

    // Paints the outgoing icon (while a swap runs) and then the incoming one,
    // each at an opacity of its share (0..1); `place` moves the painter for
    // the share and paints the icon. Null icons and empty shares are skipped;
    // the painter is restored after each.
    void paint(QPainter& painter, const std::function<void(const Icon& icon, qreal share)>& place) const;

private:
    Icon m_icon;
    Icon m_previous;
    AnimationClock* m_clock; // 0 → 1 while a new icon comes in
};
