#pragma once
// The one way a list builds only the rows near the part of it that can be
// seen, so a list of thousands holds a few dozen widgets: which rows meet a
// band of the list, and a follower of the list's view that says when the
// seen part may have moved (the view shown, moved, resized or given another
// parent; the enclosing scroll area scrolled) and which band to build.
#include "kit/lists/scroll_area_watch.h"

#include <QObject>
#include <QRect>
#include <functional>
#include <span>

// The rows [first, last] of a list; empty when last < first.
struct RowSpan
{
    int first = 0;
    int last = -1;
    bool isEmpty() const { return last < first; }
    bool contains(int index) const { return index >= first && index <= last; }
    int size() const { return isEmpty() ? 0 : last - first + 1; }
};

// Of `count` rows one every `step` pixels from 0, those meeting [top, bottom].
RowSpan rowsMeeting(qreal top, qreal bottom, qreal step, int count);
// The row covering y of rows starting at `tops` (one entry per row, then the
// total height), clamped to the first and the last row; 0 when there are none.
int rowAt(int y, std::span<const int> tops);
// Of the rows starting at `tops`, those meeting [top, bottom].
RowSpan rowsMeeting(int top, int bottom, std::span<const int> tops);

class RowsInView : public QObject
{
public:
    // Follows `view` (as a member of it, so that it goes before the view's
    // widget does); `changed` runs whenever the seen part may have moved.
    RowsInView(QWidget* view, std::function<void()> changed);

    // The band of the view to build: the part its scroll area shows (its
    // visible region when none encloses it) and `ahead` pixels above and
    // below; empty when nothing of it is seen or it has no width.
    QRect band(int ahead) const;
    // The rows in that band: equal rows every `step` pixels, or rows at `tops`.
    RowSpan rows(int ahead, qreal step, int count) const;
    RowSpan rows(int ahead, std::span<const int> tops) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_view;
    std::function<void()> m_changed;
    ScrollAreaWatch m_watch;
};
