/*
 * Wraps an item in its delayed fade and rise, or returns the same widget unwrapped, so callers
 * must place the returned widget.
 */
#include "catalogue/rows/row_entrance.h"

#include "catalogue/rows/row_geometry.h"
#include "kit/motion/fade_slide_in.h"

QWidget* rowEntrance(int index, QWidget* view, bool animate)
{
    const std::optional<int> delay = rowEntranceDelay(index);
    if (!delay || !animate)
        return view;
    return new FadeSlideIn(view, *delay, kRowEntranceRise, kRowEntranceMs);
}
