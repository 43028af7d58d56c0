/*
 * Shows a long column of rows inside a scroll area while keeping widgets only for rows near the
 * view. Unmeasured rows count with the average measured height, and the running sums in m_tops
 * give each row's place and the column's total height. Scrolling, resizing and layout requests all
 * lead to realize(), which measures, builds, places and releases rows. Because measuring moves
 * everything below, realize() and setKeys() remember the row at the view's top and pass the
 * difference to shiftView(), which may have to wait for the scroll bar's new range.
 */
#include "kit/lists/lazy_row_column.h"
#include "kit/lists/rows_in_view.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidgetItem>
#include <algorithm>

LazyRowColumn::LazyRowColumn(QScrollArea* area, Builder builder, QWidget* parent)
    : QWidget(parent), m_viewport(area->viewport()), m_bar(area->verticalScrollBar()), m_builder(std::move(builder))
{
    // The fixed vertical policy makes the layout take the height from sizeHint(), so a changed
    // m_total must be followed by updateGeometry().
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QScrollBar* bar = area->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { realize(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar] {
        // A correction for rows above the view that grew or shrank, waiting
        // for the range that makes room for it.
        if (m_pendingShift != 0) {
            // Cleared before setValue(), because that call can run realize() and shiftView()
            // again, which would otherwise see a correction still waiting.
            const int shift = std::exchange(m_pendingShift, 0);
            bar->setValue(bar->value() + shift);
        }
        realize();
    });
    area->viewport()->installEventFilter(this);
}

QSize LazyRowColumn::sizeHint() const
{
    return QSize(0, m_total);
}

QSize LazyRowColumn::minimumSizeHint() const
{
    return QSize(0, m_total);
}

// Rows are added or dropped at the end only; the others keep their widgets and heights. The keys
// are forgotten, so the next setKeys() on a non-empty column finds no matches and starts with
// fresh rows.
void LazyRowColumn::setCount(int count)
{
    count = std::max(0, count);
    while (int(m_rows.size()) > count) {
        Row& last = m_rows.back();
        // A dropped row's height must leave the sum and the count together, or the average used
        // for estimates drifts.
        if (last.height >= 0) {
            m_measuredSum -= last.height;
            --m_measuredCount;
        }
        release(int(m_rows.size()) - 1);
        m_rows.pop_back();
    }
    m_rows.resize(size_t(count));
    m_keys.clear();
    m_topsDirty = true;
    realize();
}

// Replaces the list while rows whose key survives take their widget and height along to the new
// index. The row being read stays put: if it starts at 200 with the view at 230 and an 80 px row
// arrives above it, it now starts at 280 and the view shifts by 280 + 30 - 230 = 80.
void LazyRowColumn::setKeys(const QStringList& keys)
{
    updateTops();
    const int top = viewTop();
    const bool keyed = m_keys.size() == qsizetype(m_rows.size());
    // The row being read, by key.
    QString anchorKey;
    int anchorOffset = 0;
    // With the view at the column's top there is no anchor, so rows inserted at the front come
    // into sight.
    if (keyed && !m_rows.empty() && top > 0) {
        const int anchor = rowAt(top, m_tops);
        anchorKey = m_keys[anchor];
        anchorOffset = top - m_tops[size_t(anchor)];
    }
    // Filled from the last row to the first, so for a duplicate key the first row wins. Each old
    // row is handed over once; a repeated new key gets an empty row.
    QHash<QString, int> oldIndex;
    if (keyed)
        for (int i = int(m_keys.size()) - 1; i >= 0; --i)
            oldIndex.insert(m_keys[i], i);
    std::vector<Row> rows(size_t(keys.size()));
    std::vector<bool> kept(m_rows.size(), false);
    int anchorIndex = -1;
    for (int i = 0; i < keys.size(); ++i) {
        const auto it = oldIndex.constFind(keys[i]);
        if (it == oldIndex.cend() || kept[size_t(*it)])
            continue;
        kept[size_t(*it)] = true;
        rows[size_t(i)] = std::move(m_rows[size_t(*it)]);
        if (!anchorKey.isEmpty() && keys[i] == anchorKey && anchorIndex < 0)
            anchorIndex = i;
    }
    for (size_t j = 0; j < m_rows.size(); ++j) {
        if (kept[j])
            continue;
        Row& gone = m_rows[j];
        if (gone.height >= 0) {
            m_measuredSum -= gone.height;
            --m_measuredCount;
        }
        if (gone.widget) {
            gone.widget->hide();
            gone.widget->deleteLater();
        }
    }
    m_rows = std::move(rows);
    m_keys = keys;
    // The set holds indexes, which have just changed, so it is rebuilt from the rows that still
    // own a widget.
    m_built.clear();
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].widget)
            m_built.insert(int(i));
    m_topsDirty = true;
    updateTops();
    const bool grew = m_tops.back() != m_total;
    if (grew) {
        m_total = m_tops.back();
        updateGeometry();
    }
    if (anchorIndex >= 0)
        shiftView(m_tops[size_t(anchorIndex)] + anchorOffset - top, grew);
    realize();
}

// With the column's origin 300 px above the viewport's top this gives 300; it is negative while
// other content above the column is in view.
int LazyRowColumn::viewTop() const
{
    return m_viewport && m_viewport->isAncestorOf(this) ? -mapTo(m_viewport.data(), QPoint(0, 0)).y() : 0;
}

void LazyRowColumn::shiftView(int shift, bool grew)
{
    if (shift == 0 || !m_bar)
        return;
    // Behind a correction still waiting, or past the range as it stands:
    // once the range has changed.
    const int wanted = m_bar->value() + shift;
    // QScrollBar clamps to its range: with a maximum of 1000, moving from 900 by 150 would lose
    // 50. The shift is therefore kept until rangeChanged. A changed total also waits, since
    // updateGeometry() takes effect only with a later layout.
    if (grew || m_pendingShift != 0 || wanted > m_bar->maximum())
        m_pendingShift += shift;
    else
        m_bar->setValue(wanted);
}

QWidget* LazyRowColumn::builtRow(int index) const
{
    return index >= 0 && index < count() ? m_rows[size_t(index)].widget.data() : nullptr;
}

int LazyRowColumn::builtCount() const
{
    return int(m_built.size());
}

// An index equal to count() gives the column's full height. Tops below unmeasured rows are
// estimates and can change later.
int LazyRowColumn::rowTop(int index) const
{
    const_cast<LazyRowColumn*>(this)->updateTops();
    return m_tops[size_t(std::clamp(index, 0, count()))];
}

// Builds the row even when it is far from the view. A later realize() may release it again, so
// callers should not hold on to the pointer.
QWidget* LazyRowColumn::row(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    Row& r = m_rows[size_t(index)];
    if (!r.widget) {
        r.widget = build(index);
        const int h = measure(r.widget);
        record(r, h);
        updateTops();
        r.widget->setGeometry(0, m_tops[size_t(index)], width(), h);
        if (m_tops.back() != m_total) {
            m_total = m_tops.back();
            updateGeometry();
        }
    }
    return r.widget;
}

bool LazyRowColumn::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::LayoutRequest:
        // A built row's size may have changed: measure them all again.
        for (int i : m_built)
            m_rows[size_t(i)].stale = true;
        scheduleRealize();
        break;
    case QEvent::Move:
    case QEvent::Show:
        scheduleRealize();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool LazyRowColumn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_viewport.data() && event->type() == QEvent::Resize)
        scheduleRealize();
    return QWidget::eventFilter(watched, event);
}

void LazyRowColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A height change alone keeps the measurements. After a width change the built rows are
    // measured at once, which gives the other rows a new average to go by.
    if (width() != m_builtWidth) {
        // Heights measured at another width say little about this one.
        m_builtWidth = width();
        m_measuredSum = 0;
        m_measuredCount = 0;
        for (Row& r : m_rows)
            r.height = -1;
        for (int i : m_built) {
            Row& r = m_rows[size_t(i)];
            if (r.widget) {
                r.height = measure(r.widget);
                m_measuredSum += r.height;
                ++m_measuredCount;
            }
        }
        m_topsDirty = true;
    }
    realize();
}

// Merges a burst of events into one pass from the event loop. The flag is cleared before that
// pass, so a request made during it queues another.
void LazyRowColumn::scheduleRealize()
{
    if (m_realizeQueued)
        return;
    m_realizeQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_realizeQueued = false;
            realize();
        },
        Qt::QueuedConnection);
}

QWidget* LazyRowColumn::build(int index)
{
    QWidget* w = m_builder ? m_builder(index) : nullptr;
    // An empty widget stands in when the builder gives none, so the row counts as built and is not
    // asked for again on each pass.
    if (!w)
        w = new QWidget;
    m_built.insert(index);
    w->setParent(this);
    // setParent() hides a widget, and a layout item treats a hidden one as empty with height 0, so
    // this must come before measure().
    w->show();
    return w;
}

int LazyRowColumn::measure(QWidget* widget) const
{
    const QWidgetItem item(widget);
    const int w = std::max(1, m_builtWidth > 0 ? m_builtWidth : width());
    return std::max(0, item.hasHeightForWidth() ? item.heightForWidth(w) : item.sizeHint().height());
}

bool LazyRowColumn::record(Row& row, int height)
{
    if (height == row.height)
        return false;
    if (row.height < 0)
        ++m_measuredCount;
    // Adds only the difference: a first height of 60 adds 60, and a later change to 90 adds 30
    // without counting the row twice.
    m_measuredSum += height - std::max(0, row.height);
    row.height = height;
    m_topsDirty = true;
    return true;
}

int LazyRowColumn::estimate() const
{
    return m_measuredCount > 0 ? int(m_measuredSum / m_measuredCount) : kFirstEstimate;
}

int LazyRowColumn::heightOf(int index) const
{
    const int h = m_rows[size_t(index)].height;
    return h >= 0 ? h : estimate();
}

// Heights 40, 60 and 50 give tops 0, 40, 100 and 150; the extra last entry is the total, so
// m_tops.back() exists even without rows.
void LazyRowColumn::updateTops()
{
    if (!m_topsDirty && m_tops.size() == m_rows.size() + 1)
        return;
    m_tops.resize(m_rows.size() + 1);
    int y = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        m_tops[i] = y;
        y += heightOf(int(i));
    }
    m_tops.back() = y;
    m_topsDirty = false;
}

// The measured height stays in the row, so its place remains exact and the rows below do not move
// when the widget goes.
void LazyRowColumn::release(int index)
{
    m_built.erase(index);
    Row& row = m_rows[size_t(index)];
    if (!row.widget)
        return;
    // Deferred: the row may be running the action that moved the view.
    row.widget->hide();
    row.widget->deleteLater();
    row.widget = nullptr;
}

void LazyRowColumn::realize()
{
    QWidget* viewport = m_viewport;
    // Building and placing rows can trigger signals and events that lead back here; the flag stops
    // such nested passes from changing the rows in mid-loop.
    if (m_realizing || !viewport || !m_bar)
        return;
    m_realizing = true;
    if (m_builtWidth < 0)
        m_builtWidth = width();

    // The view in this column's coordinates.
    const int viewTop = this->viewTop();
    const int viewBottom = viewTop + std::max(viewport->height(), 1);

    updateTops();
    // The row at the view's top keeps its place on screen while the rows
    // above it are measured.
    const int anchor = m_rows.empty() ? -1 : rowAt(std::max(0, viewTop), m_tops);
    const int anchorOffset = anchor >= 0 ? viewTop - m_tops[size_t(anchor)] : 0;

    // Measure again the rows that asked for it.
    for (int i : m_built) {
        Row& r = m_rows[size_t(i)];
        if (r.widget && r.stale) {
            r.stale = false;
            record(r, measure(r.widget));
        }
    }
    updateTops();

    // Build what comes near the view, measuring as we go.
    const int buildTop = viewTop - kBuildMargin;
    const int buildBottom = viewBottom + kBuildMargin;
    // The loop reads m_tops afresh at each step because a new measurement moves the rows below:
    // rows shorter than estimated let more of them in.
    for (int i = m_rows.empty() ? 0 : rowAt(std::max(0, buildTop), m_tops); i < count() && m_tops[size_t(i)] < buildBottom; ++i) {
        Row& r = m_rows[size_t(i)];
        if (r.widget)
            continue;
        r.widget = build(i);
        if (record(r, measure(r.widget)))
            updateTops();
    }

    // Place the built rows; let go of the far ones (never the one holding the focus).
    const int keepTop = viewTop - kKeepMargin;
    const int keepBottom = viewBottom + kKeepMargin;
    QWidget* focus = QApplication::focusWidget();
    // Works on a copy because release() and erase() change m_built during the loop.
    const std::vector<int> built(m_built.begin(), m_built.end());
    for (int i : built) {
        Row& r = m_rows[size_t(i)];
        if (!r.widget) {   // deleted from outside
            m_built.erase(i);
            continue;
        }
        const int top = m_tops[size_t(i)];
        const int h = heightOf(i);
        // Deleting the row that holds the focus would take the keyboard away from the user in the
        // middle of typing.
        if ((top + h < keepTop || top > keepBottom) && !(focus && r.widget->isAncestorOf(focus))) {
            release(i);
            continue;
        }
        const QRect place(0, top, width(), h);
        if (r.widget->geometry() != place)
            r.widget->setGeometry(place);
    }

    int shift = 0;
    if (anchor >= 0 && anchor < count() && viewTop > 0)
        shift = m_tops[size_t(anchor)] + anchorOffset - viewTop;
    // True for a shrunken total as well; either way the scroll range is about to change.
    const bool grew = m_tops.back() != m_total;
    if (grew) {
        m_total = m_tops.back();
        updateGeometry();
    }
    // Cleared before shiftView(), so that the scroll it causes can run a full pass for the new
    // position.
    m_realizing = false;
    shiftView(shift, grew);
}
