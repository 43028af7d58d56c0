#pragma once
// The page on which a user joins a watch party by its code or invite link
// (the account menu opens it): a text field, its error line and the join
// button. Joining opens the player over it; the page stays below.
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class PageScaffold;
class QLineEdit;
class QPushButton;
class TextView;

class PartyJoinPage : public QWidget
{
    Q_OBJECT
public:
    explicit PartyJoinPage(const QString& initialText = QString(), QWidget* parent = nullptr);

    // Reads the field: an unreadable code shows the error, a good one clears
    // it and joins.
    void submitPartyCode();

    QLineEdit* codeField() const { return m_field; }
    QPushButton* joinButton() const { return m_join; }
    // The error under the field ("" when none).
    QString errorText() const { return m_errorText; }
    PageScaffold* frame() const { return m_frame; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setErrorText(const QString& text);

    PageScaffold* m_frame;
    QLineEdit* m_field;
    TextView* m_error;
    QPushButton* m_join;
    QString m_errorText;
    bool m_focused = false;
};

// The error shown for a text that is no party code.
extern const QString kInvalidPartyCodeText;

// Joins the party `code` from `context`: waits for the start-up restore,
// asks for sign-in when nobody is signed in, fetches the party behind the
// busy layer and opens the player on its title following it. A failure is
// shown in a snack bar; nothing happens once `context` is gone.
// A code the service does not know goes to `onUnknownCode` when given
// (the join page shows it under its field), else to a snack like any failure.
QCoro::Task<> joinParty(QWidget* context, QString code,
                        std::function<void(const QString&)> onUnknownCode = nullptr);
