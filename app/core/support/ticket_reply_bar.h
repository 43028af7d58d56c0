#pragma once
// The strip under an open ticket's thread: a growing multi-line field and
// the round send button; and, for a closed ticket, the note that stands in
// its place.
#include "kit/motion/animation.h"
#include "kit/controls/pressable.h"

#include <QPlainTextEdit>
#include <QWidget>
#include <functional>

class CircularProgress;
class QTextDocument;

// The reply field: 1 to 5 lines, a pill outline that turns brand red with
// the focus, the placeholder, and the text's direction taken from its content.
class TicketReplyField : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMinLines = 1;
    static constexpr int kMaxLines = 5;
    static constexpr int kPaddingX = 18;
    static constexpr int kPaddingY = 14;
    static constexpr qreal kRadius = 24;

    // Edits `document` (kept by the caller, so the text outlives this field).
    explicit TicketReplyField(QTextDocument* document, QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return m_edit; }
    int visibleLines() const;
    int textLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textChanged();
    QPlainTextEdit* m_edit;
};

// The round send button: brand gradient with a glow when a reply can be
// sent, dim otherwise, a spinner while sending.
class TicketSendButton : public Pressable
{
    Q_OBJECT
public:
    static constexpr int kDiameter = 50;
    static constexpr qreal kIconSize = 20;

    explicit TicketSendButton(QWidget* parent = nullptr);

    // `onSend` runs on a tap while sending is possible.
    void setState(bool canSend, bool busy, std::function<void()> onSend);
    bool canSend() const { return m_canSend; }
    bool isBusy() const { return m_busy; }

    QSize sizeHint() const override { return {kDiameter, kDiameter}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF circle() const;
    void updateGlow();

    bool m_canSend = false;
    bool m_busy = false;
    Animated<qreal> m_active;   // 0 dim .. 1 gradient
    CircularProgress* m_spinner;
};

class TicketReplyBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSidePadding = 16;
    static constexpr int kTopPadding = 10;
    static constexpr int kBottomPadding = 10;
    static constexpr int kGap = 10;

    // `document` holds the reply (owned by the ticket page); `onSend` sends it.
    TicketReplyBar(QTextDocument* document, std::function<void()> onSend, QWidget* parent = nullptr);

    // Rebuilt whenever the text or the page's busy flag changes.
    void setBusy(bool busy);
    bool canSend() const;

    TicketReplyField* field() const { return m_field; }
    TicketSendButton* sendButton() const { return m_send; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    QTextDocument* m_document;
    std::function<void()> m_onSend;
    bool m_busy = false;
    TicketReplyField* m_field;
    TicketSendButton* m_send;
};

// "This ticket is closed" in a notice box, in place of the reply bar.
class ClosedTicketNote : public QWidget
{
    Q_OBJECT
public:
    static const QString kText;
    explicit ClosedTicketNote(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};
