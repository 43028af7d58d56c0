#pragma once
// Under the room's header: the invite bar while the party goes on (the code
// to copy and the invite button) and the ended banner once it is over.
#include <QWidget>
#include <functional>

class BusyPushButton;
class Pressable;
class QPushButton;
class TextView;

class PartyInviteBar : public QWidget
{
    Q_OBJECT
public:
    PartyInviteBar(std::function<void()> copyLink, std::function<void()> invite, QWidget* parent = nullptr);
    void setCode(const QString& code);
    QString shownCode() const;
    Pressable* codeButton() const { return m_codeButton; }
    QPushButton* inviteButton() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Pressable* m_codeButton;
    TextView* m_code;
    BusyPushButton* m_invite;
};

class PartyEndedBanner : public QWidget
{
    Q_OBJECT
public:
    PartyEndedBanner(std::function<void()> close, QWidget* parent = nullptr);
    void setMessage(const QString& message);
    QString message() const;
    QPushButton* closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextView* m_text;
    QPushButton* m_close;
};
