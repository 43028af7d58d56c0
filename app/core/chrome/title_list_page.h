#pragma once
// The plain titled list that the tab pages build on: a scrolling column of
// what the app state holds, a headline, and a message or a view of their own.
#include "core/chrome/tab.h"
#include "core/models/title.h"
#include "core/state/state_areas.h"
#include "kit/media/page_scaffold.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QAbstractScrollArea;
class TextView;
class QScrollArea;
class QVBoxLayout;
class AppState;

// The scrolling body of a tab page: one vertical scroll view attached to the
// tab's controller, the room for the floating top bar, a headline, and rows
// of titles or a line of text; at the end the room for the bottom bar.
class TitleListPage : public QWidget
{
    Q_OBJECT
public:
    TitleListPage(ScrollController* controller, const QString& heading, QWidget* parent = nullptr);
    ~TitleListPage() override;

    QScrollArea* scrollArea() const { return m_scroll; }
    ScrollController* scrollController() const { return m_controller; }

    // Shows the titles, or `emptyText` when there are none.
    void setTitles(const QList<Title>& titles, const QString& emptyText);
    // Shows `view` (owned) in place of the rows.
    void setEmptyView(QWidget* view);
    // Shows `view` (owned) in place of the headline and the rows, across the
    // page's full width: the view keeps its own gutters.
    void setBleedView(QWidget* view);
    QWidget* bleedView() const { return m_bleedView; }
    QWidget* emptyView() const { return m_emptyView; }
    // Shows a line of text, and a button under it when `actionLabel` is set.
    void setMessage(const QString& text, const QString& actionLabel = QString(), std::function<void()> action = {});
    int rowCount() const { return m_rowCount; }
    QString messageText() const { return m_message; }

    // The app state this page shows, once it has been shown inside the root
    // view (null before, or outside one).
    AppState* appState() const { return m_state; }

protected:
    // Rebuilds the rows from the app state; run when the page is first shown
    // and on every change of the state's watched areas after that.
    virtual void refresh() {}
    // The areas of the app state this page shows (all of them unless a page says otherwise).
    virtual StateAreas watchedAreas() const { return allStateAreas(); }
    // Whether a bleed view starts at the page's top, under the floating top
    // bar (it keeps its own room for the bar where it wants one).
    virtual bool bleedsUnderTopBar() const { return false; }

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void clearRows();
    void updateInsets();

    QPointer<ScrollController> m_controller;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_topRoom = nullptr;
    QWidget* m_bottomRoom = nullptr;
    TextView* m_heading = nullptr;
    QWidget* m_headingGap = nullptr;
    QWidget* m_rows = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    int m_rowCount = 0;
    QString m_message;
    QPointer<QWidget> m_emptyView;
    QPointer<QWidget> m_bleedView;
    AppState* m_state = nullptr;
    bool m_watching = false;
};
