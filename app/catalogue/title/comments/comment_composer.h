#pragma once
// The field for a new comment or a reply: the user's avatar beside a text
// field of one to three lines (Enter starts a new line; only the button
// sends), an error banner, and while expanded the spoiler chip, "انصراف"
// for a reply and the "ارسال" button, enabled while the trimmed text is not
// empty. While the field has the focus the frame's border turns red and a
// red glow surrounds it.
#include "core/base/queued_once.h"
#include "kit/motion/animation.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class ChipButton;
class ErrorBanner;
class GradientPillButton;
class QPlainTextEdit;
class UserAvatar;

// Sends the text and the spoiler flag; yields the service's message, if any.
using CommentSubmit = std::function<QCoro::Task<std::optional<QString>>(QString text, bool spoiler)>;

class CommentComposer : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxLines = 3;

    // `replyTo`: the answered author for a reply composer, none for a new comment.
    CommentComposer(CommentSubmit onSubmit, std::function<void()> onPosted, std::optional<QString> replyTo,
                    std::function<void()> onCancel, bool autofocus, QWidget* parent = nullptr);

    // `submitComment`: trims the text; nothing when it is empty or a send runs.
    QCoro::Task<> submitComment();

    QPlainTextEdit* field() const { return m_field; }
    GradientPillButton* sendButton() const { return m_send; }
    ChipButton* spoilerChip() const { return m_spoilerChip; }
    ChipButton* cancelChip() const { return m_cancel; }
    bool isSending() const { return m_sending; }
    bool spoiler() const { return m_spoiler; }
    std::optional<QString> error() const { return m_error; }
    bool isExpanded() const;
    QString hintText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The focus glow reaches past the frame into the page around it; the
    // page's scrolling content (or the window) paints it, under the frame.
    void placeGlow();
    QRect shownInHost() const;
    QRect glowInHost() const;
    void paintGlow(QWidget* host);

    void restyle();
    void fitField();
    // While the user writes in it, the page scrolls the grown composer into
    // view (after the page has laid out its new height).
    void keepInView();
    void launchSubmit();

    CommentSubmit m_onSubmit;
    std::function<void()> m_onPosted;
    std::optional<QString> m_replyTo;
    bool m_autofocus;
    bool m_sending = false;
    QueuedOnce m_keepInView{this, [this] { keepInView(); }};
    bool m_spoiler = false;
    std::optional<QString> m_error;
    UserAvatar* m_avatar;
    QPlainTextEdit* m_field;
    ErrorBanner* m_banner;
    QWidget* m_errorGap;
    QWidget* m_expanded;
    ChipButton* m_spoilerChip;
    ChipButton* m_cancel = nullptr;
    GradientPillButton* m_send;
    Animated<qreal> m_focus;
    QPointer<QWidget> m_glowHost;
    QRect m_glowShown; // in the host, where the glow was last asked to show
};
