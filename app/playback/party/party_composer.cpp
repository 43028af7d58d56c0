/*
 * Builds the message row, a growing text field beside a round send button, and decides when a
 * message may go out. Typed text passes through onTextChanged, which trims it to the limit, sets
 * the writing direction, refits the height and refreshes the button. Enter and a tap on the button
 * both test canSend and then run the owner's callback. That callback receives no text, and the
 * composer neither clears the field nor marks itself as sending: the owner reads text() and calls
 * setSending and clear.
 */
#include "playback/party/party_composer.h"

#include "kit/controls/pressable.h"
#include "kit/motion/animation.h"
#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/persian.h"
#include "kit/text/text_block.h"
#include "kit/tokens/type_styles.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

namespace {
constexpr int kButtonSize = 44;
constexpr qreal kIconSize = 20;
constexpr qreal kSpinnerSize = 18;
constexpr int kFieldPadY = 10;
constexpr qreal kFieldRadius = 22;
constexpr int kFieldPadX = 12;
const QString kPlaceholder = QStringLiteral("پیامی برای همه بنویس…");
TextStyle fieldStyle() { return textStyle(14, 400).withHeight(1.45); }
} // namespace

// The round send button: red with a white icon when enabled, faint with a
// grey icon when not, a small spinner while a message is being sent.
class SendButton : public Pressable
{
public:
    explicit SendButton(QWidget* parent) : Pressable(parent), m_spin(new AnimationClock(this, 900))
    {
        setFixedSize(kButtonSize, kButtonSize);
        setRingRadius(kButtonSize / 2.0);
        setToolTip(plainToolTip(QStringLiteral("ارسال")));
        setAccessibleName(QStringLiteral("ارسال"));
        connect(m_spin, &AnimationClock::valueChanged, this, qOverload<>(&QWidget::update));
    }
    // The spin is started only if it is not already running, so repeated calls during one send do
    // not throw the arc back to its start.
    void setState(bool enabled, bool sending)
    {
        m_enabled = enabled;
        m_sending = sending;
        if (sending && !m_spin->isRunning())
            m_spin->repeat();
        else if (!sending)
            m_spin->stop();
        update();
    }
    bool isActionEnabled() const { return m_enabled; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect());
        p.setPen(Qt::NoPen);
        p.setBrush(m_enabled ? Palette::brandRed : whiteAt(0.08));
        p.drawEllipse(r);
        if (m_sending) {
            const QRectF box(r.center().x() - kSpinnerSize / 2, r.center().y() - kSpinnerSize / 2, kSpinnerSize,
                             kSpinnerSize);
            p.setPen(QPen(Palette::white, 2.2, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three
            // o'clock. The minus sign turns the arc clockwise: a clock value of 0.25 starts it at
            // -1440, which is six o'clock. The span of 4320 is three quarters of a circle.
            p.drawArc(box, int(-m_spin->value() * 360 * 16), 270 * 16);
            return;
        }
        paintIcon(p, r, Icon("send"), kIconSize, m_enabled ? Palette::white : Palette::textMuted, layoutDirection());
    }

private:
    AnimationClock* m_spin;
    bool m_enabled = false;
    bool m_sending = false;
};

PartyComposer::PartyComposer(QWidget* parent)
    : QWidget(parent), m_field(new QPlainTextEdit(this)), m_send(new SendButton(this))
{
    setObjectName(QStringLiteral("PartyComposer"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Spacing::xl, Spacing::m, Spacing::xl, Spacing::xl);
    row->setSpacing(Spacing::m);
    m_field->setObjectName(QStringLiteral("PartyComposerField"));
    // The hint is drawn under the (transparent) field by the composer: the
    // field's own placeholder ignores its side padding under right to left
    // and is cut at the start edge.
    m_field->setAccessibleDescription(kPlaceholder);
    m_field->setFont(fieldStyle().font());
    m_field->setFrameShape(QFrame::NoFrame);
    m_field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves on to the next widget instead of typing a tab character.
    m_field->setTabChangesFocus(true);
    m_field->setContentsMargins(kFieldPadX, 0, kFieldPadX, 0);
    m_field->document()->setDocumentMargin(kFieldPadY);
    QPalette pal = m_field->palette();
    // The field has to stay see-through, viewport included, because the composer paints the
    // rounded fill and the hint beneath it. An opaque base would cover both.
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, Palette::textPrimary);
    pal.setColor(QPalette::PlaceholderText, Palette::textMuted);
    m_field->setPalette(pal);
    m_field->setAutoFillBackground(false);
    m_field->viewport()->setAutoFillBackground(false);
    m_field->installEventFilter(this);
    m_field->viewport()->installEventFilter(this);
    connect(m_field, &QPlainTextEdit::textChanged, this, &PartyComposer::onTextChanged);
    // The rim is painted by the composer, not by the field that gains or loses focus, so the
    // composer must repaint itself when focus moves.
    connect(qApp, &QApplication::focusChanged, this, [this] { update(); });
    row->addWidget(m_field, 1, Qt::AlignBottom);
    m_send->setOnTap([this] {
        if (canSend() && m_onSend)
            m_onSend();
    });
    row->addWidget(m_send, 0, Qt::AlignBottom);
    // No textChanged has fired yet, so the starting height and button state are set by hand.
    fitHeight();
    refreshButton();
}

QWidget* PartyComposer::sendButton() const
{
    return m_send;
}

QString PartyComposer::text() const
{
    return m_field->toPlainText();
}

// False while a send is pending or when the text is blank, so spaces and line breaks alone cannot
// be sent.
bool PartyComposer::canSend() const
{
    return !m_sending && !text().trimmed().isEmpty();
}

void PartyComposer::setSending(bool sending)
{
    m_sending = sending;
    refreshButton();
}

// Emptying the field goes through onTextChanged, which also shrinks the height, resets the
// direction and disables the button.
void PartyComposer::clear()
{
    m_field->clear();
    m_field->setTextCursor(QTextCursor(m_field->document()));
}

void PartyComposer::focusField()
{
    m_field->setFocus(Qt::OtherFocusReason);
}

void PartyComposer::onTextChanged()
{
    // Removing the surplus below fires textChanged again from inside this method. The flag makes
    // that inner call return, and the outer one finishes once with the trimmed text.
    if (m_limiting)
        return;
    const QString t = m_field->toPlainText();
    if (t.size() > kMaxLength) {
        // What went over the limit is cut from what was just typed or pasted
        // (before the caret), never half of a surrogate pair; the rest stays.
        const int caret = m_field->textCursor().position();
        // With 498 characters present, pasting 5 at position 10 gives 503 with the caret at 15.
        // Then over is 3 and from is 12, so the last 3 pasted characters go and the old text after
        // them stays.
        qsizetype over = t.size() - kMaxLength;
        qsizetype from = caret - over;
        // A caret nearer the start than the surplus is long leaves too little text before it to
        // cut, so the tail beyond the limit goes instead. For 510 characters and a caret at 4,
        // from would be -6 and becomes 500.
        if (from < 0) {
            from = kMaxLength;
            over = t.size() - kMaxLength;
        }
        // Starting the cut one earlier takes the high surrogate along with its low half, and the
        // longer count keeps the end of the cut where it was.
        if (from > 0 && t.at(from - 1).isHighSurrogate()) {
            --from;
            ++over;
        }
        m_limiting = true;
        QTextCursor c(m_field->document());
        c.setPosition(int(from));
        c.setPosition(int(from + over), QTextCursor::KeepAnchor);
        c.removeSelectedText();
        m_field->setTextCursor(c);
        m_limiting = false;
    }
    // The direction follows what is typed.
    const QString now = m_field->toPlainText();
    QTextOption option = m_field->document()->defaultTextOption();
    const Qt::LayoutDirection dir = now.isEmpty() ? layoutDirection() : textDirectionOf(now);
    if (option.textDirection() != dir) {
        option.setTextDirection(dir);
        // Without AlignAbsolute, Qt swaps left and right for right-to-left text, which would put
        // such text on the wrong side.
        option.setAlignment(Qt::AlignAbsolute | (dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
        m_field->document()->setDefaultTextOption(option);
    }
    fitHeight();
    refreshButton();
    update(); // the hint shows only while the field is empty
    Q_EMIT textChanged();
}

// Counts wrapped lines, not just paragraphs, and takes a block without a layout as one line. The
// shown count is held between 1 and kMaxLines, beyond which the scroll bar may appear. If the line
// spacing were 20, one line would need 42 and be raised to the button's 44, while four lines would
// give 102.
void PartyComposer::fitHeight()
{
    const qreal lineH = QFontMetricsF(m_field->font()).lineSpacing();
    int lines = 0;
    QTextDocument* doc = m_field->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        lines += b.layout() && b.layout()->lineCount() > 0 ? b.layout()->lineCount() : 1;
    m_lines = std::clamp(lines, 1, kMaxLines);
    m_field->setVerticalScrollBarPolicy(lines > kMaxLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    const int h = int(std::ceil(m_lines * lineH)) + 2 * kFieldPadY + 2;
    m_field->setFixedHeight(std::max(h, kButtonSize));
}

void PartyComposer::refreshButton()
{
    m_send->setState(canSend(), m_sending);
}

bool PartyComposer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & Qt::ShiftModifier)) {
            if (canSend() && m_onSend)
                m_onSend();
            // The key is swallowed even if nothing can be sent, otherwise a plain Enter would
            // insert a line break. With Shift held the event passes on to the field.
            return true;
        }
    }
    if (watched == m_field && event->type() == QEvent::Resize)
        fitHeight();
    return QWidget::eventFilter(watched, event);
}

void PartyComposer::paintEvent(QPaintEvent*)
{
    // The field's rounded fill and its rim, brighter while it has the focus.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(m_field->geometry());
    // At the smallest height of 44 this is 22 and the ends are half circles. Taller fields keep
    // the same corners.
    const qreal radius = std::min(kFieldRadius, box.height() / 2);
    fillRounded(p, box, radius, whiteAt(0.06));
    strokeRounded(p, box.adjusted(0.5, 0.5, -0.5, -0.5), radius, m_field->hasFocus() ? whiteAt(0.28) : whiteAt(0.10));
    if (m_field->document()->isEmpty()) {
        TextBlock hint(kPlaceholder, fieldStyle().withColor(Palette::textMuted));
        hint.setMaxLines(1);
        hint.setAlign(startAlignFor(layoutDirection()));
        // The field's side padding plus its document margin, 12 + 10 = 22. Change those and the
        // hint has to move with them to line up with the typed text.
        const qreal inset = kFieldPadX + kFieldPadY;
        const QRectF line = box.adjusted(inset, kFieldPadY, -inset, 0);
        hint.paint(p, QRectF(line.topLeft(), QSizeF(line.width(), hint.sizeFor(line.width()).height())));
    }
}
