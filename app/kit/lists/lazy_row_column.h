#pragma once
// A column of rows inside a scroll area that builds only the rows near the
// visible part. The others stand as space of their last measured height (the
// mean of the measured rows until they have been built once), so the scroll
// range stays right while a list of thousands holds a few dozen widgets.
// Rows far from the view are let go and built again when they come back.
// The row search is the one of every list that builds only what is seen
// (rows_in_view.h); this column measures its rows as it builds them.
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <set>
#include <vector>

class QScrollArea;
class QScrollBar;

class LazyRowColumn : public QWidget
{
    Q_OBJECT
public:
    // Makes the widget of row `index`; the column owns it from then on.
    using Builder = std::function<QWidget*(int index)>;

    LazyRowColumn(QScrollArea* area, Builder builder, QWidget* parent = nullptr);

    int count() const { return int(m_rows.size()); }
    // Rows past the new count go; new rows are space until they come near the view.
    void setCount(int count);
    // The rows as a list of keys (one per row): a row whose key is still
    // there keeps its widget and height wherever it moves, rows whose key
    // went go, new keys are space until they come near the view. The row at
    // the view's top keeps its place on screen, so rows coming or going
    // above it do not move what is being read.
    void setKeys(const QStringList& keys);
    // The row's widget when it is built, else nullptr.
    QWidget* builtRow(int index) const;
    // The row's widget, built now when it was not (it goes again once the
    // view moves far from it).
    QWidget* row(int index);
    int builtCount() const;
    // The rows' heights as laid out (measured or estimated), for tests.
    int rowTop(int index) const;
    int totalHeight() const { return m_total; }

    // Space kept built above and below the view, and the distance past which
    // rows are let go (a larger one, so that a small move back builds nothing).
    static constexpr int kBuildMargin = 400;
    static constexpr int kKeepMargin = 1600;
    // The height a row is given before any row has been measured.
    static constexpr int kFirstEstimate = 72;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Row
    {
        QPointer<QWidget> widget;
        int height = -1;   // -1 until measured once
        bool stale = false;   // to be measured again
    };
    void realize();
    void scheduleRealize();
    QWidget* build(int index);
    int measure(QWidget* widget) const;
    // Keeps a row's measured height (and the mean behind the estimate); true when it changed.
    bool record(Row& row, int height);
    int estimate() const;
    int heightOf(int index) const;
    void updateTops();
    void release(int index);
    // The top of the view in this column's coordinates.
    int viewTop() const;
    // Moves the view by `shift` now, or once the range has room for it.
    void shiftView(int shift, bool grew);

    // The area's parts, held apart from the area: its events still arrive
    // while it is being destroyed, when it can no longer be asked for them.
    QPointer<QWidget> m_viewport;
    QPointer<QScrollBar> m_bar;
    Builder m_builder;
    std::vector<Row> m_rows;
    QStringList m_keys;   // one per row once setKeys is used
    std::set<int> m_built;   // the indexes of the built rows
    std::vector<int> m_tops;   // count + 1 entries once updated
    bool m_topsDirty = true;
    int m_total = 0;
    qint64 m_measuredSum = 0;
    int m_measuredCount = 0;
    int m_pendingShift = 0;   // scroll correction waiting for the range to grow
    bool m_realizing = false;
    bool m_realizeQueued = false;
    int m_builtWidth = -1;
};
