#pragma once
// The avatar of whoever wrote something (a comment, a playlist): the mascot
// made from the author's name, or, when the author is the signed-in user, the
// avatar they chose. It follows the account as it changes (sign-in, a new
// avatar, sign-out).
#include "kit/media/avatar_ring.h"

#include <functional>

class CurrentUser;

class AuthorAvatar : public UserAvatar
{
    Q_OBJECT
public:
    // Whether the signed-in user wrote it.
    using IsAuthor = std::function<bool(const CurrentUser& user)>;

    AuthorAvatar(const QString& name, qreal size, IsAuthor isAuthor, QWidget* parent = nullptr);

    // The author is the user whose service id is `id` (never when it is empty).
    static IsAuthor byUserId(const QString& id);

private:
    void follow();

    QString m_authorName;
    IsAuthor m_isAuthor;
};
