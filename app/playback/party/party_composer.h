#pragma once
// The room's composer: a text field of one to four lines (at most 500
// characters, no counter) and a round send button. The button is enabled
// while the trimmed text is not empty and nothing is being sent; Enter sends
// (Shift+Enter starts a new line).
#include <QWidget>
#include <functional>

class QPlainTextEdit;
class SendButton;

class PartyComposer : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxLength = 500;
    static constexpr int kMaxLines = 4;

    explicit PartyComposer(QWidget* parent = nullptr);

    void setOnSend(std::function<void()> onSend) { m_onSend = std::move(onSend); }
    void setSending(bool sending);
    bool isSending() const { return m_sending; }
    QString text() const;
    // The trimmed text, or "" when nothing may be sent now.
    bool canSend() const;
    void clear();
    void focusField();
    QPlainTextEdit* field() const { return m_field; }
    QWidget* sendButton() const;
    // Lines the field shows now (1 to 4).
    int visibleLines() const { return m_lines; }

Q_SIGNALS:
    void textChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void onTextChanged();
    void fitHeight();
    void refreshButton();

    QPlainTextEdit* m_field;
    SendButton* m_send;
    std::function<void()> m_onSend;
    bool m_sending = false;
    bool m_limiting = false;
    int m_lines = 1;
};
