/*
 * Draws an outlined input with a leading icon and a label that moves from the text line to the top
 * border, around a frameless QLineEdit that does the editing. Focus and text changes in the edit
 * reach updateFloat(), which drives the m_float clock; its ticks repaint the field. paintEvent()
 * gathers what the drawing depends on in a Look and calls paintLook() only when that differs from
 * the last one. editRect() is the shared geometry: place() puts the child widgets by it, and
 * paintLook() the label and icon.
 */
#include "core/signin/sign_in_text_field.h"
#include "core/signin/sign_in_buttons.h"
#include "core/signin/sign_in_form.h"
#include "core/signin/sign_in_text_controller.h"
#include "kit/motion/animation.h"
#include "kit/style/app_theme.h"
#include "kit/paint/paint_helpers.h"
#include "kit/tokens/type_styles.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <cmath>

namespace {
constexpr qreal kIconBox = 48;         // the leading icon's square at the start edge
// Kept free at the end edge while there is no eye button, and also taken off the label's room.
constexpr qreal kEndPadding = 16;
constexpr qreal kEyeInset = 4;
constexpr qreal kRestingLabelSize = 15;
constexpr qreal kFloatingLabelSize = 12;
constexpr qreal kFloatingLabelStart = 14;   // from the start edge, inside the border gap
constexpr qreal kTextSize = 15;
constexpr int kTopRoom = 8;            // above the box, for the floating label
constexpr qreal kFloatingLabelDrop = 2;
} // namespace

SignInTextField::SignInTextField(const QString& label, const Icon& icon, TextController* controller, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_edit(new QLineEdit(this)), m_float(new AnimationClock(this, Motion::quickFadeMs))
{
    // Makes Qt repaint the field when the pointer enters or leaves, which the hover fill relies
    // on.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusProxy(m_edit);
    setCursor(Qt::IBeamCursor);
    m_label.setText(label);
    m_label.setStyle(textStyle(kRestingLabelSize, 400, FieldLook::label).withHeight(1.2));
    m_label.setDirection(layoutDirection());
    m_label.setMaxLines(1);
    m_label.setSoftWrap(false);

    m_edit->setFrame(false);
    m_edit->setAccessibleName(label);
    m_edit->setFont(appFont(kTextSize));
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, Palette::textPrimary);
    m_edit->setPalette(pal);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->installEventFilter(this);
    // Fills the edit before textChanged is connected below, so text already in the controller
    // starts no animation; updateFloat(false) at the end of the constructor puts its label up
    // directly.
    bindLineEdit(m_edit, controller);
    connect(m_edit, &QLineEdit::textChanged, this, [this] { updateFloat(true); });
    connect(m_edit, &QLineEdit::returnPressed, this, [this] {
        if (m_onSubmit)
            m_onSubmit();
    });

    m_float->setCurve(Motion::standardCurve());
    connect(m_float, &AnimationClock::valueChanged, this, qOverload<>(&QWidget::update));
    updateFloat(false);
    place();
}

void SignInTextField::setLeftToRight(bool ltr)
{
    m_edit->setLayoutDirection(ltr ? Qt::LeftToRight : layoutDirection());
    m_edit->setAlignment(ltr ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignLeading | Qt::AlignVCenter);
    // Remembered for changeEvent(), which must not turn such an edit round with the rest of the
    // field.
    m_edit->setProperty("fixedLtr", ltr);
}

void SignInTextField::setPassword(bool shown, std::function<void()> onToggle)
{
    setLeftToRight(true);
    // The button is made once, so a later call keeps the first onToggle.
    if (!m_eye) {
        m_eye = new SignInIconButton(Icon("visibility"), 22, SignInText::showPassword, std::move(onToggle), this);
        m_eye->setColor(FieldLook::affixIcon);
        m_eye->show();
    }
    m_shown = !shown; // force the update below
    setPasswordShown(shown);
    // The eye takes more or less room than the plain padding, so the edit has to be measured
    // again.
    place();
}

void SignInTextField::setPasswordShown(bool shown)
{
    // Does nothing until setPassword() has made the eye button.
    if (!m_eye || shown == m_shown)
        return;
    m_shown = shown;
    m_edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    m_eye->setIcon(Icon(shown ? "visibility_off" : "visibility"));
    m_eye->setTooltipText(shown ? SignInText::hidePassword : SignInText::showPassword);
}

void SignInTextField::setOnSubmit(std::function<void()> onSubmit)
{
    m_onSubmit = std::move(onSubmit);
}

qreal SignInTextField::labelFloat() const
{
    return m_float->curvedValue();
}

QSize SignInTextField::sizeHint() const
{
    return QSize(280, kHeight);
}

QSize SignInTextField::minimumSizeHint() const
{
    return QSize(120, kHeight);
}

void SignInTextField::updateFloat(bool animate)
{
    const bool floated = m_edit->hasFocus() || !m_edit->text().isEmpty();
    const qreal target = floated ? 1 : 0;
    if (!animate || !isVisible())
        m_float->setValue(target);
    else if (m_float->value() != target || m_float->isRunning())
        m_float->animateTo(target);
    // Needed even if the label stays put: in a filled field, gaining focus changes only the
    // border.
    update();
}

QRectF SignInTextField::editRect() const
{
    // At a width of 280 without an eye the edit gets 280 - 48 - 16 = 216 px, starting at x = 48,
    // or at x = 16 from right to left.
    const qreal endRoom = m_eye ? SignInIconButton::side + kEyeInset : kEndPadding;
    const qreal w = std::max<qreal>(0, width() - kIconBox - endRoom);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal x = rtl ? endRoom : kIconBox;
    return QRectF(x, kTopRoom, w, height() - kTopRoom);
}

void SignInTextField::place()
{
    const QRectF r = editRect();
    // The edit is only a little taller than its font and centred in the box, so the field itself
    // receives clicks above and below it.
    const int editH = int(std::ceil(QFontMetricsF(m_edit->font()).height() + 8));
    m_edit->setGeometry(QRect(int(r.x()), int(r.center().y() - editH / 2.0), int(r.width()), editH));
    if (m_eye) {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const int side = SignInIconButton::side;
        const int x = rtl ? int(kEyeInset) : width() - side - int(kEyeInset);
        m_eye->setGeometry(x, int(r.center().y() - side / 2.0), side, side);
    }
}

void SignInTextField::resizeEvent(QResizeEvent*)
{
    place();
}

void SignInTextField::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutDirectionChange) {
        m_label.setDirection(layoutDirection());
        // An edit whose direction was set explicitly no longer inherits the field's, so it is
        // passed on here unless setLeftToRight(true) pinned it.
        if (!m_edit->property("fixedLtr").toBool())
            m_edit->setLayoutDirection(layoutDirection());
        place();
    }
    QWidget::changeEvent(event);
}

bool SignInTextField::eventFilter(QObject* watched, QEvent* event)
{
    // Qt moves the focus before it sends these events, so hasFocus() already gives the new state
    // in updateFloat().
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        updateFloat(true);
    return QWidget::eventFilter(watched, event);
}

void SignInTextField::mousePressEvent(QMouseEvent* event)
{
    // Clicks on the icon, the padding or the label's strip land here and still start editing.
    m_edit->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void SignInTextField::paintEvent(QPaintEvent*)
{
    const Look look{size(), devicePixelRatioF(), m_float->curvedValue(), isEnabled(),
                    isEnabled() && underMouse(), isEnabled() && m_edit->hasFocus(),
                    layoutDirection() == Qt::RightToLeft};
    // Anything new that paintLook() draws must either become part of Look or clear m_picture, or
    // the old picture stays on screen.
    if (m_picture.isNull() || !(look == m_look)) {
        m_look = look;
        // Sized in device pixels, so that the picture stays sharp on scaled displays.
        m_picture = QPixmap((QSizeF(look.size) * look.ratio).toSize());
        m_picture.setDevicePixelRatio(look.ratio);
        m_picture.fill(Qt::transparent);
        QPainter p(&m_picture);
        paintLook(p, look);
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
}

void SignInTextField::paintLook(QPainter& p, const Look& look)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, kTopRoom + 0.5, -0.5, -0.5);
    const bool focused = look.focused;
    const bool rtl = look.rtl;
    const qreal t = look.labelFloat;

    fillRounded(p, box, Radius::field, FieldLook::fill(look.hovered));

    // The label: resting where the text starts, floating on the top border.
    // It is laid out once at its resting size and scaled while it floats.
    const qreal size = kRestingLabelSize + (kFloatingLabelSize - kRestingLabelSize) * t;
    // Halfway, at t = 0.5, the size is 13.5 and k is 0.9.
    const qreal k = size / kRestingLabelSize;
    const QColor colour = lerpColor(FieldLook::label, FieldLook::floatingLabel, t);
    const qreal available = std::max<qreal>(0, box.width() - kIconBox - kEndPadding);
    // The layout width is measured before scaling, hence the division: 215 px available at k = 0.8
    // allow a layout 268.75 px wide, which is drawn 215 px wide.
    const qreal layoutW = std::min(m_label.naturalWidth() + 1, available / k);
    const qreal layoutH = m_label.sizeFor(layoutW).height();
    const qreal labelW = layoutW * k;
    const qreal labelH = layoutH * k;
    const QRectF edit = editRect();
    const qreal restX = rtl ? edit.right() - labelW : edit.left();
    const qreal floatX = rtl ? width() - kFloatingLabelStart - labelW : kFloatingLabelStart;
    const qreal restY = edit.center().y() - labelH / 2;
    // Persian letters sit high in their line box: lower the floating label a
    // little so that its letters, not its box, straddle the border.
    const qreal floatY = kTopRoom - labelH / 2 + kFloatingLabelDrop;
    const QRectF labelBox(restX + (floatX - restX) * t, restY + (floatY - restY) * t, labelW, labelH);

    std::optional<std::pair<qreal, qreal>> gap;
    if (t > 0.01)
        gap = std::make_pair(labelBox.x() - box.x() + labelW * (1 - t) / 2, labelW * t);
    FieldLook::border(focused, false).paint(p, box, gap);

    const QRectF iconBox = rtl ? QRectF(width() - kIconBox, edit.y(), kIconBox, edit.height())
                               : QRectF(0, edit.y(), kIconBox, edit.height());
    paintIcon(p, iconBox, m_icon, kIconSize, FieldLook::affixIcon, layoutDirection());

    p.save();
    p.translate(labelBox.topLeft());
    // Scaling comes after the move to the label's corner, so that the position itself is not
    // scaled.
    p.scale(k, k);
    m_label.paint(p, QRectF(0, 0, layoutW, layoutH), colour);
    p.restore();
}
