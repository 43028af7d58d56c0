#pragma once
// The recent searches of the search page: a header with "جستجوهای اخیر" and
// "پاک کردن همه", then one row per entry (a history icon, the text, a remove
// button); tapping a row picks the entry.
#include <QStringList>
#include <QWidget>
#include <functional>

class QVBoxLayout;

class SearchHistoryPanel : public QWidget
{
    Q_OBJECT
public:
    // On wide windows the page keeps the list at most this wide (inside its
    // gutters) at its start, so a remove button stays beside its entry.
    static constexpr int kMaxWidth = 560;
    static const QString kTitle;
    static const QString kClearAll;
    static const QString kRemoveTooltip;

    struct Actions
    {
        std::function<void(const QString&)> pick;
        std::function<void(const QString&)> remove;
        std::function<void()> clearAll;
    };

    SearchHistoryPanel(const QStringList& entries, Actions actions, QWidget* parent = nullptr);
    const QStringList& entries() const { return m_entries; }
    // The rows, in order (each named by its entry).
    QList<QWidget*> rows() const { return m_rows; }

private:
    QStringList m_entries;
    QList<QWidget*> m_rows;
};
