#pragma once
// The notifications centre: the unread count in the subtitle, "خواندن همه"
// and "حذف همه", and the notifications as a paged list keyed by a reload
// counter. Every page it loads hands its unread count to the app state.
#include "core/base/json.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>

class IconActionButton;
class PageScaffold;
#include "kit/lists/paged_list.h"
class QVBoxLayout;

class NotificationsPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kMaxContentWidth = 800;
    static constexpr int kTileGap = 10;
    static const QString kReadAllText;
    static const QString kClearAllText;
    static const QString kClearQuestion;
    static const QString kEmptyText;

    explicit NotificationsPage(QWidget* parent = nullptr);

    PageScaffold* scaffold() const { return m_scaffold; }
    PagedList* list() const { return m_list; }
    int reloadCounter() const { return m_reloads; }
    IconActionButton* readAllButton() const { return m_readAll; }
    IconActionButton* clearAllButton() const { return m_clearAll; }

    QCoro::Task<> readAll();
    QCoro::Task<> clearAll();
    // Marks an unread one read, then opens its link.
    QCoro::Task<> openNotification(Json notification, std::function<void()> reloadList);
    // Deletes one, then reloads the list whatever the answer.
    QCoro::Task<> deleteNotification(Json notification, std::function<void()> reloadList);

protected:
    // Subscribes and starts the loads, once, when first shown inside the window's scope.
    void start();

private:
    void buildList();
    void updateSubtitle();

    PageScaffold* m_scaffold;
    QWidget* m_holder;
    QVBoxLayout* m_holderLayout;
    QPointer<PagedList> m_list;
    IconActionButton* m_readAll;
    IconActionButton* m_clearAll;
    int m_reloads = 0;
};
