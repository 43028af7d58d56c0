#pragma once
// What the home, series and films tabs show when the home feed could not be
// loaded: below the room for the top bar, the rest of the page filled with
// the empty state "بارگذاری عنوان‌ها ناموفق بود", the error and "تلاش دوباره".
#include <QWidget>
#include <functional>

class EmptyState;

class BrowseErrorView : public QWidget
{
    Q_OBJECT
public:
    BrowseErrorView(const QString& message, std::function<void()> onRetry, QWidget* parent = nullptr);
    EmptyState* emptyState() const { return m_empty; }
    // The height of the page the view fills (its scroll view's viewport).
    void setPageHeight(int height);

private:
    QWidget* m_topRoom;
    EmptyState* m_empty;
};
