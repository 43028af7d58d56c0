#pragma once
// What stands in place of a paged list's items: its skeleton while the first
// page loads, an error view with a retry when that failed, its empty view
// when there are none, nothing once items are there. The list gives its own
// skeleton and empty view; the view is made again only when the kind or the
// error's text changes.
#include <QString>
#include <QWidget>
#include <functional>

class PagedListState;
class QVBoxLayout;

class PagedPlaceholder : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { none, skeleton, error, empty };

    struct Views
    {
        std::function<QWidget*(QWidget* parent)> skeleton;
        std::function<QWidget*(QWidget* parent)> empty;
        std::function<void()> retry;
        int errorGap = 0; // above the error view
        int emptyGap = 0; // above the empty view
    };

    PagedPlaceholder(Views views, QWidget* parent = nullptr);

    // The kind a list in `state` shows.
    static Kind kindFor(const PagedListState& state);
    // Shows what `state` calls for.
    void follow(const PagedListState& state);

    Kind kind() const { return m_kind; }
    QWidget* view() const { return m_view; }

private:
    void show(Kind kind, const QString& errorText);

    Views m_views;
    QVBoxLayout* m_layout;
    QWidget* m_view = nullptr;
    Kind m_kind = Kind::none;
    QString m_errorText;
};
