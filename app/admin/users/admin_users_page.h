#pragma once
// The staff's list of user accounts: a search, one row per account with its
// role, active and verified chips and a menu (role, (de)activate, notify,
// copy id, delete), and "کاربر جدید".
#include "core/base/json.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>

class AdminSearchBox;
class AdminSearchedList;
class PagedList;

class AdminUsersPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kMaxContentWidth = 1000;
    static constexpr int kAvatarSize = 44;

    explicit AdminUsersPage(QWidget* parent = nullptr);

    QString query() const;
    int refreshCount() const;
    // The list's key: the query followed by the refresh counter.
    QString listKey() const;
    PagedList* list() const;
    AdminSearchBox* searchBox() const { return m_search; }

    // The search box's report: a new query restarts the list.
    void setQuery(const QString& query);
    // Adds 1 to the refresh counter: the list starts again from its first page.
    void refreshList();

private:
    AdminSearchBox* m_search = nullptr;
    AdminSearchedList* m_results = nullptr;
};

// `loadAdminUsers`: one page of the accounts for the query, through the app
// state of `context`.
QCoro::Task<Json> loadAdminUsers(QWidget* context, QString query, int offset, int limit);

// One account's row; its menu acts on `context` and reloads with `reload`.
QWidget* buildAdminUserRow(QWidget* context, const Json& user, std::function<void()> reload);

// The role form; on success the list reloads (no snack, the title cache kept).
QCoro::Task<> changeUserRole(QWidget* context, Json user, std::function<void()> reload);
// Activates an inactive account or deactivates an active one, with a snack.
QCoro::Task<> setUserActive(QWidget* context, Json user, std::function<void()> reload);
// Asks, then deletes the account, with a snack.
QCoro::Task<> deleteUser(QWidget* context, Json user, std::function<void()> reload);
// The new-account form; completes with whether an account was made.
QCoro::Task<bool> createUser(QWidget* context);
