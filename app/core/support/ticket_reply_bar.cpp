/*
 * Draws what stands under a ticket's thread: a growing text field with a round send button, or a
 * note that the ticket is closed. The bar, the field and the page share one QTextDocument; each
 * change to it makes the field resize and the bar recompute canSend, which it pushes into the
 * button through setState. The button animates a single value from 0 to 1 and derives its fill,
 * glow and icon colour from it. Busy comes from outside through setBusy and blocks both the button
 * and the keyboard shortcut.
 */
#include "core/support/ticket_reply_bar.h"
#include "kit/paint/decoration_effect.h"
#include "kit/style/transparent_scroll.h"

#include "kit/controls/notice_box.h"
#include "kit/paint/blur.h"
#include "kit/controls/circular_progress.h"
#include "kit/forms/send_on_control_enter.h"
#include "kit/layers/snack_bar_clearance.h"
#include "kit/paint/icon.h"
#include "kit/tokens/motion_tokens.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/persian.h"
#include "kit/text/text_block.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

const QString ClosedTicketNote::kText = QStringLiteral("این تیکت بسته شده است و پاسخ تازه‌ای نمی‌پذیرد.");

// ---- TicketReplyField ---------------------------------------------------------------

TicketReplyField::TicketReplyField(QTextDocument* document, QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_edit = new QPlainTextEdit(this);
    // The editor does not take ownership of the document, so its creator must keep it alive as
    // long as this field.
    m_edit->setDocument(document);
    m_edit->setPlaceholderText(QStringLiteral("پاسخ خود را بنویسید…"));
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    makeScrollViewTransparent(m_edit);
    m_edit->setFont(appFont(14));
    // The space around the text comes from the editor's geometry, so a document margin would make
    // the height worked out in sizeHint too small.
    m_edit->document()->setDocumentMargin(0);
    // The border is painted by this widget while the focus belongs to the editor, so its focus
    // events are watched to trigger a repaint.
    m_edit->installEventFilter(this);
    connect(m_edit, &QPlainTextEdit::textChanged, this, &TicketReplyField::textChanged);
    textChanged();
}

int TicketReplyField::textLines() const
{
    int lines = 0;
    // Counts lines after wrapping. A paragraph wrapped into three lines followed by an empty one
    // gives 3 + 1 = 4; a block not laid out yet counts as one.
    for (QTextBlock b = m_edit->document()->begin(); b.isValid(); b = b.next())
        lines += std::max(1, b.layout() ? b.layout()->lineCount() : 1);
    return lines;
}

int TicketReplyField::visibleLines() const
{
    return std::clamp(textLines(), kMinLines, kMaxLines);
}

QSize TicketReplyField::sizeHint() const
{
    const int line = QFontMetrics(m_edit->font()).lineSpacing();
    return {200, visibleLines() * line + 2 * kPaddingY + 2};
}

QSize TicketReplyField::minimumSizeHint() const
{
    return {80, sizeHint().height()};
}

void TicketReplyField::textChanged()
{
    // Empty, the field follows the page's direction; then its content's.
    const QString text = m_edit->toPlainText();
    // Whitespace alone counts as empty, so leading spaces do not turn the field's direction.
    const Qt::LayoutDirection direction =
        text.trimmed().isEmpty() ? QGuiApplication::layoutDirection() : textDirectionOf(text);
    QTextOption option = m_edit->document()->defaultTextOption();
    option.setTextDirection(direction);
    option.setAlignment(direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    m_edit->document()->setDefaultTextOption(option);
    m_edit->setLayoutDirection(direction);
    // Up to five lines the field grows; past them it scrolls.
    m_edit->setVerticalScrollBarPolicy(textLines() > kMaxLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    updateGeometry();
    // The size policy is fixed vertically, so the field grows or shrinks only by this call.
    setFixedHeight(sizeHint().height());
}

void TicketReplyField::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The editor gets its new width first, since that changes the wrapping and with it the line
    // count the height is taken from.
    m_edit->setGeometry(rect().adjusted(kPaddingX, kPaddingY, -kPaddingX, -kPaddingY));
    setFixedHeight(sizeHint().height());
}

bool TicketReplyField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void TicketReplyField::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool focused = m_edit->hasFocus();
    const qreal width = focused ? Stroke::focusedSearch : Stroke::hairline;
    // A stroke is centred on its path, so the box is inset by half the width; otherwise the outer
    // half would be cut off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    strokeRounded(p, box, kRadius, focused ? Palette::brandRed : whiteAt(0.08), width);
}

// ---- TicketSendButton ---------------------------------------------------------------

TicketSendButton::TicketSendButton(QWidget* parent)
    : Pressable(parent), m_active(this, 0.0, [this] { updateGlow(); update(); })
{
    setHoverScale(1.06);
    setPressScale(0.96);
    setRingRadius(Radius::control);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const QString tip = QStringLiteral("ارسال");
    setToolTip(plainToolTip(tip));
    setAccessibleName(tip);
    m_spinner = new CircularProgress(Palette::white, 2.2, 20, this);
    // Clicks on the spinner go through to the button beneath it.
    m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spinner->setGeometry((kDiameter - 20) / 2, (kDiameter - 20) / 2, 20, 20);
    m_spinner->hide();
}

void TicketSendButton::setState(bool canSend, bool busy, std::function<void()> onSend)
{
    m_canSend = canSend;
    m_busy = busy;
    // The bar passes canSend as false while busy, so a reply being sent shows the spinner, and an
    // empty field shows neither spinner nor red fill.
    m_spinner->setVisible(busy && !canSend);
    m_active.animateTo(canSend ? 1.0 : 0.0, Motion::quickFadeMs, Motion::standardCurve());
    setRingOnAccent(canSend);
    // When sending is not possible an empty callback replaces the old one, so none is left over
    // from an earlier state.
    setOnTap(canSend ? std::move(onSend) : std::function<void()>());
    update();
}

QRectF TicketSendButton::circle() const
{
    return QRectF(QPointF((width() - kDiameter) / 2.0, (height() - kDiameter) / 2.0), QSizeF(kDiameter, kDiameter));
}

void TicketSendButton::updateGlow()
{
    // The glow lies outside the button's box: the kit's effect draws it there
    // (the reply bar leaves room around the button).
    const qreal a = m_active.value();
    // Near zero the shadow is removed, not drawn invisibly, and the effect is looked up first so
    // that there is something to clear.
    if (a <= 0.001) {
        if (auto* e = qobject_cast<DecorationEffect*>(graphicsEffect())) {
            e->clearShadows();
            releaseDecorationIfIdle();
        }
        return;
    }
    // The shadow's strength follows the animation: halfway, at 0.5, its alpha is 0.20.
    decoration()->setShadows(circle(), kDiameter / 2.0,
                             {BoxShadow{withAlpha(Palette::brandRed, 0.40 * a), QPointF(0, 4), 16}});
}

void TicketSendButton::resizeEvent(QResizeEvent* event)
{
    Pressable::resizeEvent(event);
    updateGlow();
}

void TicketSendButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = this->circle();
    const qreal a = m_active.value();
    // The two fills cross-fade: at 0.25 the grey disc has alpha 0.08 * 0.75 = 0.06 and the red
    // gradient is drawn at opacity 0.25.
    if (a < 1)
        fillRounded(p, circle, Radius::pill, whiteAt(0.08 * (1 - a)));
    if (a > 0) {
        p.setOpacity(a);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        QLinearGradient g(rtl ? circle.topRight() : circle.topLeft(), rtl ? circle.bottomLeft() : circle.bottomRight());
        g.setColorAt(0, Palette::brandRedLight);
        g.setColorAt(1, Palette::brandRedDark);
        fillRounded(p, circle, Radius::pill, g);
        // The icon must be drawn at full opacity, as its own fade is done by mixing its colour.
        p.setOpacity(1);
    }
    if (m_busy && !m_canSend)
        return;   // the spinner shows instead
    paintIcon(p, circle, Icon("send_rounded"), kIconSize, lerpColor(Palette::textMuted, Palette::white, a),
              layoutDirection());
}

// ---- TicketReplyBar -------------------------------------------------------------------

TicketReplyBar::TicketReplyBar(QTextDocument* document, std::function<void()> onSend, QWidget* parent)
    : QWidget(parent), m_document(document), m_onSend(std::move(onSend))
{
    // The snack after a reply tells of it above the box, not over it.
    setProperty(kSnackBarsAboveProperty, true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kSidePadding, kTopPadding, kSidePadding, kBottomPadding);
    row->setSpacing(kGap);
    m_field = new TicketReplyField(document);
    m_send = new TicketSendButton;
    row->addWidget(m_field, 1, Qt::AlignBottom);
    row->addWidget(m_send, 0, Qt::AlignBottom);
    // The shortcut does not pass through the button, so it has to check canSend itself.
    sendOnControlEnter(m_field->editor(), [this] {
        if (canSend() && m_onSend)
            m_onSend();
    });
    // Listening to the document and not the editor also catches changes made elsewhere, such as
    // the page clearing the draft after a sent reply.
    connect(document, &QTextDocument::contentsChanged, this, &TicketReplyBar::refresh);
    // The document may already hold a draft, so the button's first state is worked out here.
    refresh();
}

void TicketReplyBar::setBusy(bool busy)
{
    m_busy = busy;
    refresh();
}

bool TicketReplyBar::canSend() const
{
    return !m_busy && !m_document->toPlainText().trimmed().isEmpty();
}

void TicketReplyBar::refresh()
{
    // setState takes the callback by value, so it moves from a copy and m_onSend stays usable for
    // the next refresh.
    m_send->setState(canSend(), m_busy, m_onSend);
}

void TicketReplyBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QMargins m = layout()->contentsMargins();
    // Set from the constant and not added to the current margin, so showing the bar repeatedly
    // does not make it grow.
    m.setBottom(safeAreaInsetsOf(this).bottom() + kBottomPadding);
    layout()->setContentsMargins(m);
}

void TicketReplyBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), withAlpha(Palette::background, 0.85));
    p.fillRect(QRectF(0, 0, width(), 1), whiteAt(0.12));
}

// ---- ClosedTicketNote ---------------------------------------------------------------------

ClosedTicketNote::ClosedTicketNote(QWidget* parent) : QWidget(parent)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(16, 8, 16, 12);
    box->addWidget(new NoticeBox(kText, Icon("lock_rounded"), Palette::textSecondary));
}

void ClosedTicketNote::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QMargins m = layout()->contentsMargins();
    // With a bottom inset of 34 the margin becomes 46; without one it stays at the constructor's
    // 12.
    m.setBottom(safeAreaInsetsOf(this).bottom() + 12);
    layout()->setContentsMargins(m);
}
