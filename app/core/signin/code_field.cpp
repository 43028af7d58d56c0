/*
 * Shows a one-time code as a row of painted boxes while a transparent QLineEdit lying over them
 * takes the input. Text passes through otpDigitsFormatter by way of bindLineEdit; textChanged and
 * focus changes then lead to refresh(), which gives each Box new animation targets. The animated
 * values call update() as they change, and paintEvent() draws whatever they hold at that moment.
 * The input's text is the only store of the digits, and otpBoxLayout() supplies the measures for
 * painting, for the size hints and for placing the input.
 */
#include "core/signin/code_field.h"
#include "core/signin/sign_in_text_controller.h"
#include "kit/paint/blur.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/persian.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <cmath>

namespace {
// What assistive technology calls the hidden input of the boxes.
const QString kAccessibleName = QStringLiteral("کد تأیید");
// Side and gap are lengths in pixels, while the height, digit and caret factors multiply the
// current side. At the full side of 54 the box is 63.72 tall, the digit size 25.92 and the caret
// 22.68.
constexpr qreal kMaxSide = 54;
constexpr qreal kHeightFactor = 1.18;
constexpr qreal kGap = 8;
constexpr qreal kDigitFactor = 0.48;
constexpr qreal kCaretFactor = 0.42;
constexpr qreal kCaretWidth = 2;
constexpr qreal kGlowAlpha = 0.35;
constexpr qreal kGlowBlur = 14;
constexpr qreal kSwitchStartScale = 0.6;
const QString kCaret = QStringLiteral("|caret|"); // the content key of the caret bar

// The input's own caret would show at its own text's end, somewhere over the
// boxes; the active box draws the caret instead.
class NoCaretStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_TextCursorWidth)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

QColor boxFill(bool filled) { return whiteAt(filled ? 0.09 : 0.05); }
// Active is tested first, so a filled last box that is still active keeps the red border.
QColor boxBorder(bool active, bool filled)
{
    if (active)
        return Palette::brandRed;
    return whiteAt(filled ? 0.22 : 0.10);
}
} // namespace

QString otpDigitsFormatter(const QString& text)
{
    // Digits are normalised before the range test below, which accepts ASCII only; Persian digits
    // would otherwise be dropped.
    const QString normal = normalizeDigits(text);
    QString out;
    for (QChar c : normal) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            out.append(c);
            if (out.size() == kOtpMaxDigits)
                break;
        }
    }
    return out;
}

OtpBoxLayout otpBoxLayout(qreal availableWidth, int count)
{
    OtpBoxLayout l;
    // At least one box, so the division by count below is defined.
    l.count = std::max(1, count);
    l.gap = kGap;
    const qreal gaps = (l.count - 1) * kGap;
    // A width of 300 with six boxes leaves 260 after five gaps, so the side is 43.33. A width of
    // 400 would give 60 and is capped at 54. When the gaps alone exceed the width the result would
    // be negative, so it is raised to 0, which paintEvent() takes as nothing to draw.
    l.side = std::max<qreal>(0, std::min((availableWidth - gaps) / l.count, kMaxSide));
    l.height = kHeightFactor * l.side;
    return l;
}

// One box's look, animated between states, and its content switch.
struct OtpCodeField::Box
{
    Box(QObject* owner, const std::function<void()>& onChange)
        : fill(owner, boxFill(false), onChange), border(owner, boxBorder(false, false), onChange),
          borderWidth(owner, Stroke::hairline, onChange), glow(owner, 0, onChange),
          switchClock(new AnimationClock(owner))
    {
        // Set to the end value before the signal is connected: a new box counts as fully switched,
        // and setting this value asks for no repaint.
        switchClock->setValue(1);
        QObject::connect(switchClock, &AnimationClock::valueChanged, owner, [onChange] { onChange(); });
    }
    Animated<QColor> fill;
    Animated<QColor> border;
    Animated<qreal> borderWidth;
    Animated<qreal> glow;
    QString content;   // a digit, kCaret or ""
    QString previous;  // what it showed before the last switch
    // Runs from 0, showing previous, to 1, showing content. It is created with the field as its
    // owner; the Box does not delete it.
    AnimationClock* switchClock;
};

OtpCodeField::OtpCodeField(TextController* controller, std::function<void()> onSubmit, int boxCount, QWidget* parent)
    : QWidget(parent), m_input(new QLineEdit(this)), m_count(std::max(1, boxCount)), m_onSubmit(std::move(onSubmit))
{
    setLayoutDirection(Qt::LeftToRight);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Focus given to the field goes on to the input, which is why activeBox() asks the input and
    // not the field.
    setFocusProxy(m_input);

    // The input takes every keystroke and paste but shows nothing itself.
    auto* style = new NoCaretStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    style->setParent(this); // deleted after the input, which was made first
    m_input->setStyle(style);
    m_input->setFrame(false);
    m_input->setLayoutDirection(Qt::LeftToRight);
    m_input->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The limit is well above six because QLineEdit cuts the text before the formatter sees it:
    // with a limit of 6, a pasted "123-456" would arrive as "123-45" and lose its last digit.
    m_input->setMaxLength(64); // pasted text is reduced to its digits by the rule
    m_input->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase
                                 | Qt::ImhSensitiveData);
    m_input->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_input->setAccessibleName(kAccessibleName);
    QPalette pal = m_input->palette();
    for (auto role : {QPalette::Base, QPalette::Text, QPalette::Highlight, QPalette::HighlightedText,
                      QPalette::PlaceholderText})
        pal.setColor(role, Qt::transparent);
    m_input->setPalette(pal);
    // Focus events go to the input and not to this widget, so they are watched through
    // eventFilter().
    m_input->installEventFilter(this);
    bindLineEdit(m_input, controller, &otpDigitsFormatter);
    connect(m_input, &QLineEdit::textChanged, this, [this] { refresh(true); });
    // Digits are always added at the end, where the active box is.
    connect(m_input, &QLineEdit::cursorPositionChanged, this, [this](int, int now) {
        const int end = int(m_input->text().size());
        // Moving the cursor emits this signal again, but then now equals end and the chain stops.
        // A selection is left alone, since setCursorPosition() would clear it and select-all could
        // not be used to replace the code.
        if (now != end && !m_input->hasSelectedText())
            m_input->setCursorPosition(end);
    });
    connect(m_input, &QLineEdit::returnPressed, this, [this] {
        // The callback may be empty. The number of digits is not checked here, so the receiver
        // gets Enter on a partial code too.
        if (m_onSubmit)
            m_onSubmit();
    });

    // refresh() indexes m_boxes up to m_count, so all boxes must exist before its first call
    // below.
    for (int i = 0; i < m_count; ++i)
        m_boxes.push_back(std::make_unique<Box>(this, [this] { update(); }));
    refresh(false);
}

// Defined here because the header only declares Box, and destroying the unique_ptrs needs the
// complete type.
OtpCodeField::~OtpCodeField() = default;

int OtpCodeField::activeBox() const
{
    if (!m_input->hasFocus())
        return -1;
    // With six boxes, three digits make box 3 active; six digits would give 6, which is held at 5.
    return std::min<int>(int(m_input->text().size()), m_count - 1);
}

QString OtpCodeField::boxText(int index) const
{
    const QString text = m_input->text();
    return index >= 0 && index < text.size() ? text.mid(index, 1) : QString();
}

OtpBoxLayout OtpCodeField::boxLayout() const
{
    return otpBoxLayout(contentsRect().width(), m_count);
}

QRectF OtpCodeField::boxRect(int index) const
{
    const OtpBoxLayout l = boxLayout();
    const QRectF area = QRectF(contentsRect());
    // The row is centred once its boxes reach their largest side: six boxes take 6 x 54 + 5 x 8 =
    // 364, so a width of 400 leaves 18 on the left.
    const qreal left = area.left() + (area.width() - l.rowWidth()) / 2;
    return QRectF(left + index * (l.side + l.gap), area.top(), l.side, l.height);
}

int OtpCodeField::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    const OtpBoxLayout l = otpBoxLayout(width - m.left() - m.right(), m_count);
    // Rounded up so that the bottom border is not cut: a height of 51.13 asks for 52.
    return int(std::ceil(l.height)) + m.top() + m.bottom();
}

QSize OtpCodeField::sizeHint() const
{
    const QMargins m = contentsMargins();
    const int w = int(std::ceil(m_count * kMaxSide + (m_count - 1) * kGap)) + m.left() + m.right();
    return QSize(w, heightForWidth(w));
}

QSize OtpCodeField::minimumSizeHint() const
{
    // Allows 20 pixels a box, gaps included. Without margins, six boxes get 120, which gives a
    // side of 13.33 and a height of 16.
    return QSize(m_count * 20, heightForWidth(m_count * 20));
}

// Derives every box's look from the input's text and focus alone, so it can be called at any time
// and repeated without harm. Without animation the duration is 0 and new content appears at once.
void OtpCodeField::refresh(bool animate)
{
    const int active = activeBox();
    const int ms = animate ? m_animationMs : 0;
    for (int i = 0; i < m_count; ++i) {
        Box& box = *m_boxes[size_t(i)];
        const QString digit = boxText(i);
        const bool filled = !digit.isEmpty();
        const bool isActive = i == active;
        box.fill.animateTo(boxFill(filled), ms, Motion::standardCurve());
        box.border.animateTo(boxBorder(isActive, filled), ms, Motion::standardCurve());
        box.borderWidth.animateTo(isActive ? Stroke::focusedField : Stroke::hairline, ms, Motion::standardCurve());
        box.glow.animateTo(isActive ? 1.0 : 0.0, ms, Motion::standardCurve());
        const QString content = filled ? digit : (isActive ? kCaret : QString());
        // Restarting the clock only on a real change keeps the other boxes still. Typing the first
        // digit switches box 0 from caret to digit and box 1 from empty to caret; boxes 2 to 5 do
        // not switch.
        if (content != box.content) {
            // The old content must be saved before it is overwritten, as paintEvent() fades it
            // out.
            box.previous = box.content;
            box.content = content;
            if (ms > 0) {
                box.switchClock->setDuration(ms);
                box.switchClock->forward(0);
            } else {
                box.switchClock->setValue(1);
            }
        }
    }
    update();
}

void OtpCodeField::placeInput()
{
    // Over the whole row, so a click anywhere on the boxes focuses it.
    const OtpBoxLayout l = boxLayout();
    // The position is cut to whole pixels and the size rounded up, as widget geometry takes
    // integers.
    const QRectF first = boxRect(0);
    m_input->setGeometry(QRect(int(first.left()), int(first.top()), int(std::ceil(l.rowWidth())),
                               int(std::ceil(l.height))));
}

void OtpCodeField::resizeEvent(QResizeEvent*)
{
    placeInput();
}

void OtpCodeField::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeInput();
    // Only the first show takes the focus; showing the field again does not pull it away from
    // another widget.
    if (!m_focusedOnce) {
        m_focusedOnce = true;
        m_input->setFocus(Qt::OtherFocusReason);
        refresh(false);
    }
}

bool OtpCodeField::eventFilter(QObject* watched, QEvent* event)
{
    // Qt changes the focus widget before it sends these events, so activeBox() already gives the
    // new answer. The event is passed on, as the input needs it too.
    if (watched == m_input && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        refresh(true);
    return QWidget::eventFilter(watched, event);
}

void OtpCodeField::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const OtpBoxLayout l = boxLayout();
    if (l.side <= 0)
        return;
    // Digits are centred by their own outline (the line box of the font
    // leaves room for Arabic letters above and below).
    const QFont digitFont = textStyle(kDigitFactor * l.side, 800).font();
    const QFontMetricsF digitMetrics(digitFont);

    auto paintContent = [&](const QString& content, const QRectF& box, qreal opacity, qreal scale) {
        if (content.isEmpty() || opacity <= 0)
            return;
        p.save();
        p.setOpacity(opacity);
        // Moving to the centre and back makes the scale act about the middle of the box instead of
        // the widget's corner.
        p.translate(box.center());
        p.scale(scale, scale);
        p.translate(-box.center());
        if (content == kCaret) {
            const qreal h = kCaretFactor * l.side;
            p.fillRect(QRectF(box.center().x() - kCaretWidth / 2, box.center().y() - h / 2, kCaretWidth, h),
                       Palette::brandRed);
        } else {
            const QRectF outline = digitMetrics.tightBoundingRect(content);
            p.setFont(digitFont);
            p.setPen(Palette::textPrimary);
            // The outline is measured from the text origin, so its left offset and vertical centre
            // are taken off. For a centre at 100 and an outline 20 wide starting at 2, drawing at
            // 88 puts the ink from 90 to 110.
            p.drawText(QPointF(box.center().x() - outline.width() / 2 - outline.left(),
                               box.center().y() - outline.center().y()),
                       content);
        }
        p.restore();
    };

    for (int i = 0; i < m_count; ++i) {
        const Box& b = *m_boxes[size_t(i)];
        const QRectF box = boxRect(i);
        const qreal glow = b.glow.value();
        // Skips the blurred shadow for boxes whose glow has faded out. It is drawn first so that
        // fill and border lie over it.
        if (glow > 0.001)
            paintBoxShadow(p, box, Radius::field, withAlpha(Palette::brandRed, kGlowAlpha * glow), QPointF(), kGlowBlur);
        fillRounded(p, box, Radius::field, b.fill.value());
        const qreal bw = b.borderWidth.value();
        strokeRounded(p, box, Radius::field, b.border.value(), bw);

        const qreal t = b.switchClock->value();
        // Old and new content cross-fade. At t = 0.25 the old one has opacity 0.75 and scale 0.9,
        // the new one 0.25 and 0.7.
        if (t < 1)
            paintContent(b.previous, box, 1 - t, kSwitchStartScale + (1 - kSwitchStartScale) * (1 - t));
        paintContent(b.content, box, t, kSwitchStartScale + (1 - kSwitchStartScale) * t);
    }
}
