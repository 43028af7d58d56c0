#pragma once
// The card at the top of the account page: the user's mascot avatar (a tap
// opens the avatar maker), the shown name, e-mail, user name and role chip,
// and the "edit profile" and "my avatar" buttons. At an inner width of 520
// and more they stand in a row, below it in a centred column.
#include "core/models/current_user.h"

#include <QWidget>
#include <functional>

class Pressable;
class QPushButton;
class StatusChip;
class SurfacePanel;
class TextView;
class UserAvatar;
class WrapLayout;

class ProfileCardContent;

class ProfileCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPadding = 24;
    static constexpr qreal kRadius = 24;

    ProfileCard(const CurrentUser& user, std::function<void()> onEdit, std::function<void()> onOpenAvatarMaker,
                QWidget* parent = nullptr);

    void setUser(const CurrentUser& user);
    const CurrentUser& user() const { return m_user; }

    // Parts, for tests and the gallery.
    UserAvatar* avatar() const;
    Pressable* avatarButton() const;
    TextView* nameView() const;
    TextView* emailView() const;      // null when not shown
    TextView* usernameView() const;   // null when not shown
    StatusChip* roleChip() const;
    QPushButton* editButton() const;
    QPushButton* avatarMakerButton() const;
    bool usesRow() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CurrentUser m_user;
    SurfacePanel* m_panel;
    ProfileCardContent* m_content;
};

// The inside of the card, laid out by hand for the two layouts.
class ProfileCardContent : public QWidget
{
    Q_OBJECT
public:
    ProfileCardContent(std::function<void()> onEdit, std::function<void()> onOpenAvatarMaker, QWidget* parent = nullptr);

    void setUser(const CurrentUser& user);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

    UserAvatar* avatar;
    Pressable* avatarButton;
    TextView* name;
    TextView* email;
    TextView* username;
    StatusChip* role;
    QWidget* buttons;
    WrapLayout* buttonsLayout;
    QPushButton* edit;
    QPushButton* avatarMaker;
    bool row = true;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int place(int width, bool apply);
};
