/*
 * Draws the standard widgets over Fusion in the kit's colours and shapes. Each drawing or
 * measuring function switches on Qt's element: a case returns when it has the whole answer, and a
 * break leads to the QProxyStyle call at the end. Measuring and painting must agree, so the sizes
 * and rectangles given by sizeFromContents, pixelMetric and subControlRect reserve the room that
 * the drawing code uses. polish prepares widgets with hover, cursor and a shared key filter, and
 * unpolish takes that filter away.
 */
#include "kit/style/app_style.h"
#include "kit/style/app_theme.h"
#include "kit/paint/blur.h"
#include "kit/style/focus_highlight.h"
#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"
#include "kit/tokens/motion_tokens.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>

namespace {
constexpr int kScrollBarExtent = 8;
constexpr qreal kScrollThumb = 6;
constexpr int kSliderThumb = 20;
constexpr qreal kSliderTrack = 3;
constexpr int kFilledButtonHeight = 48;
constexpr int kOutlinedButtonHeight = 44;
constexpr int kButtonPadding = 22;
constexpr int kMinButtonWidth = 64;
constexpr int kCheckSize = 18;
constexpr int kRadioSize = 20;
constexpr int kMenuItemHeight = 40;

// Only the direct parent counts, and a null widget gives false. Drawing, contents rectangle and
// size all ask this, so the inner editor gets neither a second frame nor a second padding.
bool isInsideCompositeField(const QWidget* w)
{
    // The line edit of an editable combo box or a spin box: its owner draws the field.
    return w && w->parentWidget()
        && (qobject_cast<const QComboBox*>(w->parentWidget()) || qobject_cast<const QAbstractSpinBox*>(w->parentWidget()));
}

void fillRounded(QPainter* p, const QRectF& r, qreal radius, const QBrush& brush)
{
    // The kit's fill: scroll bars and fields over moving backdrops come from its cache.
    ::fillRounded(*p, r, radius, brush);
}

void strokeRounded(QPainter* p, const QRectF& r, qreal radius, const QColor& colour, qreal width)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(colour, width));
    p->setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the path is moved in by half the width to keep the whole
    // stroke inside r: by 1 for a stroke of 2.
    const QRectF in = r.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    // The cap at half the shorter side lets callers pass a huge radius, such as 999, to get a
    // circle or a pill.
    const qreal rad = std::min({radius, in.width() / 2, in.height() / 2});
    p->drawRoundedRect(in, rad, rad);
    p->restore();
}

// Focus alone is not enough: a widget focused by a click shows no ring until the keyboard is in
// use.
bool showsFocusRing(const QStyleOption* option)
{
    return (option->state & QStyle::State_HasFocus) && FocusHighlight::instance().isKeyboardMode();
}

void paintFocusRing(QPainter* p, const QRectF& r, qreal radius, bool onAccent = false)
{
    ::paintFocusRing(*p, r, radius, onAccent);
}

void paintField(QPainter* p, const QRectF& r, const QStyleOption* option, const QWidget* widget)
{
    // Hover and focus are masked by the enabled flag, so a disabled field keeps its resting fill
    // and unfocused border.
    const bool enabled = option->state & QStyle::State_Enabled;
    const bool hovered = enabled && (option->state & QStyle::State_MouseOver);
    const bool focused = enabled && (option->state & QStyle::State_HasFocus);
    fillRounded(p, r, Radius::field, FieldLook::fill(hovered));
    FieldLook::border(focused, hasFieldError(widget)).paint(*p, r);
}

// The mark has a fixed size and is centred in whatever box the caller gives. A partial mark wins
// over a checked one and is drawn as a dash.
void paintCheck(QPainter* p, const QRectF& box, bool on, bool partial, bool enabled)
{
    const qreal alpha = enabled ? 1.0 : 0.38;
    const QRectF r(box.center().x() - kCheckSize / 2.0, box.center().y() - kCheckSize / 2.0, kCheckSize, kCheckSize);
    if (on || partial) {
        fillRounded(p, r, 4, withAlpha(Palette::brandRed, alpha));
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(withAlpha(Palette::white, alpha), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        if (partial) {
            p->drawLine(QPointF(r.left() + 4.5, r.center().y()), QPointF(r.right() - 4.5, r.center().y()));
        } else {
            QPainterPath tick;
            // The tick's points are offsets from the top left of the 18-pixel square. They do not
            // scale, so a new kCheckSize needs new points here and for the dash.
            tick.moveTo(r.left() + 4, r.top() + 9.2);
            tick.lineTo(r.left() + 7.4, r.top() + 12.6);
            tick.lineTo(r.left() + 14, r.top() + 5.6);
            p->drawPath(tick);
        }
        p->restore();
    } else {
        strokeRounded(p, r, 4, withAlpha(Palette::textSecondary, alpha), 2);
    }
}

void paintRadio(QPainter* p, const QRectF& box, bool on, bool enabled)
{
    const qreal alpha = enabled ? 1.0 : 0.38;
    const QRectF r(box.center().x() - kRadioSize / 2.0, box.center().y() - kRadioSize / 2.0, kRadioSize, kRadioSize);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(withAlpha(on ? Palette::brandRed : Palette::textSecondary, alpha), 2));
    p->setBrush(Qt::NoBrush);
    // Moving in by 1 keeps the 2-pixel stroke within the 20-pixel circle. The ring then covers
    // radius 8 to 10, and the dot of radius 5 leaves 3 pixels clear.
    p->drawEllipse(r.adjusted(1, 1, -1, -1));
    if (on) {
        p->setPen(Qt::NoPen);
        p->setBrush(withAlpha(Palette::brandRed, alpha));
        p->drawEllipse(r.center(), 5, 5);
    }
    p->restore();
}

// A push button's content: the icon (when it has one) at the start, a gap,
// then the label, centred together. sizeFromContents and the label's drawing
// both place it through here, so the button is as wide as its content plus
// the padding on both sides, and the content stays centred in any width.
struct PushButtonContent
{
    QSize iconSize;      // empty without an icon
    int textWidth = 0;   // 0 without a label
    int gap = 0;         // between icon and label, when both are there
    int height = 0;
    int width() const { return iconSize.width() + gap + textWidth; }
};

constexpr int kIconLabelGap = 8;

// The label as shown: mnemonic marks dropped ("&&" is one "&").
QString buttonLabel(const QStyleOptionButton& option)
{
    if (!option.text.contains(QLatin1Char('&')))
        return option.text;
    QString out;
    out.reserve(option.text.size());
    for (qsizetype i = 0; i < option.text.size(); ++i) {
        // A mark is skipped and the character after it is kept without being looked at again, so
        // "&Save" gives "Save" and "A&&B" gives "A&B". A single mark at the very end has nothing
        // after it and stays.
        if (option.text[i] == QLatin1Char('&') && i + 1 < option.text.size())
            ++i;
        out.append(option.text[i]);
    }
    return out;
}

// With an icon 20 wide and a label 60 wide the content is 20 + 8 + 60 = 88. The label is measured
// after its mnemonic marks are dropped, as it is drawn.
PushButtonContent pushButtonContent(const QStyleOptionButton& option)
{
    PushButtonContent c;
    if (!option.icon.isNull())
        c.iconSize = option.iconSize;
    const QString text = buttonLabel(option);
    if (!text.isEmpty())
        c.textWidth = option.fontMetrics.horizontalAdvance(text);
    if (!c.iconSize.isEmpty() && c.textWidth > 0)
        c.gap = kIconLabelGap;
    c.height = std::max(c.iconSize.height(), text.isEmpty() ? 0 : option.fontMetrics.height());
    return c;
}

int pushButtonPadding(ButtonVariant variant)
{
    return variant == ButtonVariant::text ? 12 : kButtonPadding;
}

// Enter activates a focused button as Space does (Qt's own buttons take
// Enter only as the default button of a dialog, and the client has none).
class ActivationKeys : public QObject
{
public:
    // One stateless filter serves every button. Installing it again on the same widget, when
    // polish runs twice, does not make it act twice.
    static ActivationKeys& instance()
    {
        static ActivationKeys keys;
        return keys;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // The keypad's Enter carries KeypadModifier, so that one is ignored; with Ctrl, Shift or
        // Alt held the key goes on to the widget.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || !button->isEnabled())
            return false;
        // Repeats of a held key are swallowed but do not click, so holding Enter activates the
        // button once.
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }
};

// The glyph is at most 20 wide and shrinks with a smaller box. Callers name the side they want, so
// the direction is fixed.
void paintChevron(QPainter* p, const QRectF& box, const char* name, const QColor& colour)
{
    paintIcon(*p, box, Icon(name), std::min<qreal>(20, std::min(box.width(), box.height())), colour, Qt::LeftToRight);
}
} // namespace

// QProxyStyle takes ownership of the Fusion style given to it.
AppStyle::AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void AppStyle::polish(QPalette& palette)
{
    // The incoming palette is replaced whole, so nothing set in it before this call survives.
    palette = buildAppTheme().palette;
}

void AppStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    if (qobject_cast<QAbstractButton*>(widget))
        widget->installEventFilter(&ActivationKeys::instance());
    // WA_Hover makes Qt repaint a widget when the pointer enters or leaves. Without it
    // State_MouseOver would show only at the next repaint that came for another reason.
    if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget)
        || qobject_cast<QScrollBar*>(widget) || qobject_cast<QTabBar*>(widget) || qobject_cast<QSlider*>(widget)
        || qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QTextEdit*>(widget)
        || qobject_cast<QPlainTextEdit*>(widget))
        widget->setAttribute(Qt::WA_Hover);
    if (qobject_cast<QPushButton*>(widget) || qobject_cast<QTabBar*>(widget) || qobject_cast<QComboBox*>(widget)
        || qobject_cast<QSlider*>(widget) || qobject_cast<QToolButton*>(widget)) {
        // A cursor set on the widget beforehand is kept.
        if (!widget->testAttribute(Qt::WA_SetCursor))
            widget->setCursor(Qt::PointingHandCursor);
    }
    // The tooltip and the combo box's popup are private Qt classes, so they can only be matched by
    // name. A translucent, frameless window lets the area outside the rounded panel stay clear,
    // and the system's square shadow is turned off.
    if (qobject_cast<QMenu*>(widget) || widget->inherits("QTipLabel") || widget->inherits("QComboBoxPrivateContainer")) {
        widget->setAttribute(Qt::WA_TranslucentBackground);
        widget->setWindowFlag(Qt::FramelessWindowHint);
        widget->setWindowFlag(Qt::NoDropShadowWindowHint);
    }
}

void AppStyle::unpolish(QWidget* widget)
{
    QProxyStyle::unpolish(widget);
    // Removing a filter that was never installed does nothing, so no check of the widget's type is
    // needed.
    widget->removeEventFilter(&ActivationKeys::instance());
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* p, const QWidget* widget) const
{
    const QRectF r = QRectF(option->rect);
    const bool enabled = option->state & State_Enabled;
    const bool hovered = enabled && (option->state & State_MouseOver);
    switch (element) {
    case PE_PanelLineEdit:
        // The combo box or spin box around this editor draws the field, so a second one here would
        // sit inside it.
        if (isInsideCompositeField(widget))
            return;
        if (auto* edit = qobject_cast<const QLineEdit*>(widget); edit && !edit->hasFrame())
            return; // a line edit without a frame
        paintField(p, r, option, widget);
        return;
    // These frames are deliberately drawn as nothing. With a break in place of the return, Fusion
    // would add its own lines around fields, tabs and scroll areas.
    case PE_FrameLineEdit:
    case PE_FrameFocusRect:
    case PE_FrameTabBarBase:
    case PE_PanelScrollAreaCorner:
    case PE_FrameDefaultButton:
    case PE_Frame:
        return;
    case PE_PanelButtonCommand: {
        const ButtonVariant variant = buttonVariantOf(widget);
        // State_On counts as pressed, so a checked button keeps the stronger tint after the mouse
        // is released.
        const bool pressed = option->state & (State_Sunken | State_On);
        if (variant == ButtonVariant::filled) {
            fillRounded(p, r, Radius::control, enabled ? Palette::brandRed : withAlpha(Palette::brandRed, 0.35));
            // The tint is laid over the base fill, not in place of it, and pressed wins over
            // hovered when both hold.
            if (enabled && (hovered || pressed))
                fillRounded(p, r, Radius::control, whiteAt(pressed ? 0.12 : 0.08));
        } else {
            if (enabled && (hovered || pressed))
                fillRounded(p, r, Radius::control, whiteAt(pressed ? 0.10 : 0.06));
            if (variant == ButtonVariant::outlined)
                strokeRounded(p, r, Radius::control, whiteAt(enabled ? 0.16 : 0.08), 1);
        }
        return;
    }
    case PE_PanelButtonTool:
        // A tool button has no surface at rest; only hover or a press gives it one.
        if (enabled && (hovered || (option->state & State_Sunken)))
            fillRounded(p, r, Radius::control, whiteAt(option->state & State_Sunken ? 0.12 : 0.08));
        if (showsFocusRing(option))
            paintFocusRing(p, r, Radius::control);
        return;
    case PE_PanelTipLabel:
        fillRounded(p, r, Radius::small, Palette::overlay);
        return;
    case PE_PanelMenu:
    case PE_FrameMenu:
        // For a QMenu the panel primitive paints the surface, so the frame primitive must not
        // paint the translucent lines a second time. Other popups that ask only for the frame get
        // both surface and border here.
        if (element == PE_PanelMenu || !qobject_cast<const QMenu*>(widget)) {
            fillRounded(p, r, Radius::control, Palette::surfaceRaised);
            strokeRounded(p, r, Radius::control, whiteAt(0.12), 1);
        }
        return;
    case PE_IndicatorCheckBox:
    case PE_IndicatorItemViewItemCheck:
        // State_NoChange is how Qt marks a partly checked box.
        paintCheck(p, r, option->state & State_On, option->state & State_NoChange, enabled);
        return;
    case PE_IndicatorRadioButton:
        paintRadio(p, r, option->state & State_On, enabled);
        return;
    case PE_PanelItemViewItem: {
        const bool selected = option->state & State_Selected;
        // Selection replaces the hover tint, so the two are not added together on one row.
        if (selected)
            fillRounded(p, r, Radius::control, withAlpha(Palette::brandRed, 0.22));
        else if (hovered)
            fillRounded(p, r, Radius::control, whiteAt(0.05));
        return;
    }
    case PE_IndicatorArrowDown:
        paintChevron(p, r, "expand_more", enabled ? Palette::textSecondary : withAlpha(Palette::textSecondary, 0.38));
        return;
    case PE_IndicatorArrowUp:
        paintChevron(p, r, "expand_less", enabled ? Palette::textSecondary : withAlpha(Palette::textSecondary, 0.38));
        return;
    case PE_IndicatorArrowLeft:
        paintChevron(p, r, "chevron_left", Palette::textSecondary);
        return;
    case PE_IndicatorArrowRight:
        paintChevron(p, r, "chevron_right", Palette::textSecondary);
        return;
    case PE_IndicatorProgressChunk:
        fillRounded(p, r, 2, Palette::brandRed);
        return;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, p, widget);
}

void AppStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* p, const QWidget* widget) const
{
    const QRectF r = QRectF(option->rect);
    const bool enabled = option->state & State_Enabled;
    switch (element) {
    case CE_PushButton: {
        // Bevel and label over the same box: the label keeps the padding
        // itself, so it must not be given an inset box.
        auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (!button)
            break;
        // Going through proxy() sends each part back to the outermost style, so the cases below
        // are used, as is a further style wrapped around this one.
        proxy()->drawControl(CE_PushButtonBevel, button, p, widget);
        proxy()->drawControl(CE_PushButtonLabel, button, p, widget);
        return;
    }
    case CE_PushButtonBevel: {
        proxy()->drawPrimitive(PE_PanelButtonCommand, option, p, widget);
        // The last argument tells the ring painter that the ring lies on a red button.
        if (showsFocusRing(option))
            paintFocusRing(p, r, Radius::control, buttonVariantOf(widget) == ButtonVariant::filled);
        return;
    }
    case CE_PushButtonLabel: {
        auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (!button)
            break;
        const ButtonVariant variant = buttonVariantOf(widget);
        const bool filled = variant == ButtonVariant::filled;
        QColor ink = filled ? Palette::white : Palette::textPrimary;
        if (!enabled)
            ink = filled ? whiteAt(0.60) : withAlpha(Palette::textPrimary, 0.38);
        // Icon and label centred together inside the padding; the icon on the
        // start side. Positions are absolute, so the painter's own direction
        // cannot flip the label against the far border.
        const PushButtonContent content = pushButtonContent(*button);
        const QRect inner = button->rect.adjusted(pushButtonPadding(variant), 0, -pushButtonPadding(variant), 0);
        // Content wider than the inner box is cut to it, and the inner box counts as 0 when the
        // padding alone is too wide. In a button 160 wide with padding 22 the inner box is 116;
        // content of 88 then starts at 22 + 14 = 36.
        const int width = std::min(content.width(), std::max(0, inner.width()));
        const int left = inner.left() + (inner.width() - width) / 2;
        const bool rtl = button->direction == Qt::RightToLeft;
        int textLeft = left;
        int textWidth = width;
        if (!content.iconSize.isEmpty()) {
            const int iconW = content.iconSize.width();
            // In that example the icon starts at 36 and the label at 64. In right-to-left the icon
            // moves to 104 and the label starts at 36.
            const int iconX = rtl ? left + width - iconW : left;
            const QRect iconRect(iconX, button->rect.top() + (button->rect.height() - content.iconSize.height()) / 2,
                                 iconW, content.iconSize.height());
            const QIcon::Mode mode = enabled ? QIcon::Normal : QIcon::Disabled;
            button->icon.paint(p, iconRect, Qt::AlignCenter, mode, (button->state & State_On) ? QIcon::On : QIcon::Off);
            textWidth = std::max(0, width - iconW - content.gap);
            textLeft = rtl ? left : left + iconW + content.gap;
        }
        if (content.textWidth > 0 && textWidth > 0 && textWidth < content.textWidth) {
            // A button laid out a little under its size hint lends the label
            // some of its padding before the label loses letters.
            const int room = std::min(button->rect.width(), textWidth + 2 * pushButtonPadding(variant));
            const int grown = std::min(room, content.textWidth);
            textLeft -= (grown - textWidth) / 2;
            // Keeps the grown label inside the button. grown is at most the button's width, so the
            // lower bound cannot pass the upper one, as std::clamp requires.
            textLeft = std::clamp(textLeft, button->rect.left(), button->rect.right() + 1 - grown);
            textWidth = grown;
        }
        if (content.textWidth > 0 && textWidth > 0) {
            // The label is shortened with an ellipsis only if the borrowed padding was still not
            // enough.
            const QString shown = textWidth < content.textWidth
                ? button->fontMetrics.elidedText(buttonLabel(*button), Qt::ElideRight, textWidth)
                : buttonLabel(*button);
            p->save();
            // The direction matters for the order of mixed left-to-right and right-to-left text;
            // the label's place is already settled by the rectangle.
            p->setLayoutDirection(button->direction);
            if (widget)
                p->setFont(widget->font());
            p->setPen(ink);
            p->drawText(QRect(textLeft, button->rect.top(), textWidth, button->rect.height()),
                        Qt::AlignAbsolute | Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, shown);
            p->restore();
        }
        return;
    }
    case CE_TabBarTabShape: {
        auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        if (!tab)
            break;
        if (tab->state & State_Selected) {
            // In a tab 48 high the pill is 32 high and sits 2 pixels above the middle, with more
            // room below for the shadow that falls downwards.
            const QRectF pill = r.adjusted(2, 6, -2, -10);
            // The shadow goes first so that the pill covers its middle.
            paintBoxShadow(*p, pill, Radius::pill, withAlpha(Palette::brandRed, 0.35), QPointF(0, 4), 16);
            QLinearGradient g = brandGradient(option->direction);
            fillRounded(p, pill, Radius::pill, g);
        }
        // This rectangle is 2 pixels larger than the pill on each side. The two sets of insets
        // must change together.
        if (showsFocusRing(option))
            paintFocusRing(p, r.adjusted(0, 4, 0, -8), Radius::pill, tab->state & State_Selected);
        return;
    }
    case CE_TabBarTabLabel: {
        auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        if (!tab)
            break;
        const bool selected = tab->state & State_Selected;
        p->save();
        p->setFont(appFont(14, selected ? 700 : 500));
        QColor colour = selected ? Palette::white : Palette::textSecondary;
        if (!enabled)
            colour = withAlpha(colour, 0.38);
        p->setPen(colour);
        // The 18 on each side matches the 36 given for PM_TabBarTabHSpace. Taking 4 off the bottom
        // lifts the text by 2, to the centre of the pill.
        const QRect textRect = option->rect.adjusted(18, 0, -18, -4);
        p->drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, tab->text);
        p->restore();
        return;
    }
    case CE_ProgressBarGroove:
        fillRounded(p, r, 2, withAlpha(Palette::brandRed, 0.24));
        return;
    case CE_ProgressBarContents: {
        auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
        if (!bar)
            break;
        if (bar->minimum == bar->maximum) // busy: Fusion animates it
            break;
        const qreal span = bar->maximum - bar->minimum;
        // The filled share: 50 in a range of 0 to 200 gives 0.25. A bar that was reset reports a
        // value below its minimum, which the clamp turns into 0.
        const qreal f = span > 0 ? std::clamp((bar->progress - bar->minimum) / span, 0.0, 1.0) : 0.0;
        const bool vertical = !(bar->state & State_Horizontal);
        QRectF chunk = r;
        if (vertical) {
            // A vertical bar keeps its bottom edge and grows upwards.
            chunk.setTop(r.bottom() - r.height() * f);
        } else {
            // Right-to-left and inverted appearance cancel each other: the chunk starts at the
            // right when exactly one of them holds.
            const bool fromRight = (option->direction == Qt::RightToLeft) != bar->invertedAppearance;
            chunk.setWidth(r.width() * f);
            if (fromRight)
                chunk.moveRight(r.right());
        }
        if (f > 0)
            fillRounded(p, chunk, 2, Palette::brandRed);
        return;
    }
    case CE_ProgressBarLabel:
        return;
    case CE_ShapedFrame: {
        auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        // A line frame becomes a rule one pixel thick through the middle of its box, whatever line
        // width the frame asks for.
        if (frame && (frame->frameShape == QFrame::HLine || frame->frameShape == QFrame::VLine)) {
            p->save();
            p->setPen(Qt::NoPen);
            p->setBrush(whiteAt(0.12));
            if (frame->frameShape == QFrame::HLine)
                p->drawRect(QRectF(r.left(), r.center().y() - 0.5, r.width(), 1));
            else
                p->drawRect(QRectF(r.center().x() - 0.5, r.top(), 1, r.height()));
            p->restore();
            return;
        }
        // Styled panels get no frame at all, while the remaining shapes are left to Fusion.
        if (frame && frame->frameShape == QFrame::StyledPanel)
            return;
        break;
    }
    case CE_MenuItem: {
        auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (!item)
            break;
        if (item->menuItemType == QStyleOptionMenuItem::Separator) {
            // The line stops 8 pixels short of both sides; sizeFromContents gives such a row a
            // height of 9.
            p->fillRect(QRectF(r.left() + 8, r.center().y(), r.width() - 16, 1), whiteAt(0.12));
            return;
        }
        const bool selected = enabled && (item->state & State_Selected);
        if (selected)
            fillRounded(p, r.adjusted(2, 1, -2, -1), 8, whiteAt(0.08));
        const bool rtl = option->direction == Qt::RightToLeft;
        // The 12 on each side is the 24 that sizeFromContents adds to a menu item's width.
        QRect content = option->rect.adjusted(12, 0, -12, 0);
        const QColor ink = enabled ? Palette::textPrimary : withAlpha(Palette::textPrimary, 0.38);
        // Leading check or icon.
        const int lead = 20;
        QRect leadRect = rtl ? QRect(content.right() - lead + 1, content.top(), lead, content.height())
                             : QRect(content.left(), content.top(), lead, content.height());
        bool hasLead = false;
        // A checked item shows the tick in place of its own icon, since both use the same leading
        // square.
        if (item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked) {
            paintIcon(*p, leadRect, Icon("check"), 18, Palette::brandRed, option->direction);
            hasLead = true;
        } else if (!item->icon.isNull()) {
            item->icon.paint(p, leadRect, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
            hasLead = true;
        }
        // A row without an icon is indented too when another item in the menu has one, so the
        // labels line up. The indent is the square of 20 plus a gap of 10.
        if (hasLead || item->maxIconWidth > 0) {
            if (rtl)
                content.setRight(content.right() - lead - 10);
            else
                content.setLeft(content.left() + lead + 10);
        }
        QString text = item->text;
        QString shortcut;
        const int tab = text.indexOf(QLatin1Char('\t'));
        // Qt puts the shortcut after a tab in the item's text, as in "Open\tCtrl+O", so the two
        // halves are split and drawn apart.
        if (tab >= 0) {
            shortcut = text.mid(tab + 1);
            text = text.left(tab);
        }
        text.remove(QLatin1Char('&'));
        p->save();
        p->setFont(item->font);
        p->setPen(ink);
        // Label and shortcut share one rectangle and are aligned to opposite ends of it, swapped
        // in right-to-left.
        p->drawText(content, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextSingleLine, text);
        if (!shortcut.isEmpty()) {
            p->setPen(enabled ? Palette::textMuted : withAlpha(Palette::textMuted, 0.38));
            p->drawText(content, Qt::AlignVCenter | (rtl ? Qt::AlignLeft : Qt::AlignRight) | Qt::TextSingleLine, shortcut);
        }
        p->restore();
        if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
            const QRect arrow = rtl ? QRect(option->rect.left() + 4, option->rect.top(), 20, option->rect.height())
                                    : QRect(option->rect.right() - 24, option->rect.top(), 20, option->rect.height());
            paintIcon(*p, arrow, Icon("chevron_right"), 18, Palette::textSecondary, option->direction);
        }
        return;
    }
    // Nothing is painted over the menu's own panel where it has no items.
    case CE_MenuEmptyArea:
    case CE_MenuBarEmptyArea:
        return;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, p, widget);
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* p,
                                  const QWidget* widget) const
{
    switch (control) {
    case CC_ScrollBar: {
        auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!bar)
            break;
        // With nothing to scroll the bar stays empty, though its widget still takes up its room.
        if (bar->maximum == bar->minimum)
            return;
        // The thumb's place comes from the same rectangle that Qt uses for mouse hits, so what is
        // seen and what can be grabbed run the same length.
        QRectF thumb = QRectF(proxy()->subControlRect(control, option, SC_ScrollBarSlider, widget));
        // The drawn thumb is 6 wide inside the 8-pixel bar, which leaves 1 pixel on each side.
        if (bar->orientation == Qt::Vertical)
            thumb = QRectF(thumb.center().x() - kScrollThumb / 2, thumb.top(), kScrollThumb, thumb.height());
        else
            thumb = QRectF(thumb.left(), thumb.center().y() - kScrollThumb / 2, thumb.width(), kScrollThumb);
        fillRounded(p, thumb, Radius::scrollbar, whiteAt(0.22));
        return;
    }
    case CC_Slider: {
        auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!slider)
            break;
        const bool enabled = option->state & State_Enabled;
        const QRectF groove = QRectF(proxy()->subControlRect(control, option, SC_SliderGroove, widget));
        const QRectF handle = QRectF(proxy()->subControlRect(control, option, SC_SliderHandle, widget));
        const QColor active = enabled ? Palette::brandRed : withAlpha(Palette::brandRed, 0.38);
        if (slider->orientation == Qt::Horizontal) {
            const QRectF track(groove.left(), groove.center().y() - kSliderTrack / 2, groove.width(), kSliderTrack);
            fillRounded(p, track, kSliderTrack / 2, whiteAt(0.25));
            // For a horizontal slider upsideDown means the minimum is at the right, so the active
            // part runs from the handle to the right end.
            const bool fromRight = slider->upsideDown;
            QRectF filled = track;
            if (fromRight)
                filled.setLeft(handle.center().x());
            else
                filled.setRight(handle.center().x());
            fillRounded(p, filled, kSliderTrack / 2, active);
        } else {
            const QRectF track(groove.center().x() - kSliderTrack / 2, groove.top(), kSliderTrack, groove.height());
            fillRounded(p, track, kSliderTrack / 2, whiteAt(0.25));
            QRectF filled = track;
            if (slider->upsideDown)
                filled.setBottom(handle.center().y());
            else
                filled.setTop(handle.center().y());
            fillRounded(p, filled, kSliderTrack / 2, active);
        }
        const QRectF knob(handle.center().x() - kSliderThumb / 2.0, handle.center().y() - kSliderThumb / 2.0,
                          kSliderThumb, kSliderThumb);
        // The halo is drawn before the knob so that only its outer ring of 8 pixels shows.
        if (enabled && (option->state & State_MouseOver))
            fillRounded(p, knob.adjusted(-8, -8, 8, 8), 999, withAlpha(Palette::brandRed, 0.12));
        fillRounded(p, knob, 999, active);
        // strokeRounded caps the radius of 999 at half the box, which makes this ring a circle 4
        // pixels outside the knob.
        if (showsFocusRing(option))
            strokeRounded(p, knob.adjusted(-4, -4, 4, 4), 999, Palette::brandRed, Stroke::focusRing);
        return;
    }
    case CC_ComboBox: {
        auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        if (!combo)
            break;
        // A combo box without a frame draws only its chevron.
        if (combo->frame)
            paintField(p, QRectF(option->rect), option, widget);
        const QRect arrow = proxy()->subControlRect(control, option, SC_ComboBoxArrow, widget);
        paintChevron(p, arrow, "expand_more",
                     (option->state & State_Enabled) ? FieldLook::affixIcon : withAlpha(FieldLook::affixIcon, 0.38));
        return;
    }
    default:
        break;
    }
    QProxyStyle::drawComplexControl(control, option, p, widget);
}

QRect AppStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sc,
                               const QWidget* widget) const
{
    switch (control) {
    case CC_ScrollBar: {
        auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!bar)
            break;
        const QRect r = option->rect;
        const bool horizontal = bar->orientation == Qt::Horizontal;
        const int length = horizontal ? r.width() : r.height();
        const int range = bar->maximum - bar->minimum;
        // The thumb takes the share of the bar that one page has of the whole content: a length of
        // 200, a range of 300 and a page of 100 give 50. The product is made in 64 bits so that
        // large documents do not overflow it.
        int thumb = range > 0 ? int(qint64(bar->pageStep) * length / (range + bar->pageStep)) : length;
        // A long document would shrink the thumb to a sliver, so it keeps the least length from
        // pixelMetric. On a bar shorter than that the bar's own length is the bound, which also
        // keeps the clamp's limits in order.
        thumb = std::clamp(thumb, std::min(length, proxy()->pixelMetric(PM_ScrollBarSliderMin, option, widget)), length);
        // The thumb can travel only over what it leaves free: with a length of 200 and a thumb of
        // 50, halfway through the range is 75.
        const int pos = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, length - thumb,
                                                bar->upsideDown);
        const QRect slider = horizontal ? QRect(r.left() + pos, r.top(), thumb, r.height())
                                        : QRect(r.left(), r.top() + pos, r.width(), thumb);
        switch (sc) {
        // Positions are worked out from left to right, and visualRect mirrors them inside the bar
        // when the layout runs the other way.
        case SC_ScrollBarSlider: return visualRect(option->direction, r, slider);
        case SC_ScrollBarGroove: return r;
        // Empty rectangles leave no step buttons, so groove and thumb have the full length.
        case SC_ScrollBarAddLine:
        case SC_ScrollBarSubLine: return QRect();
        // The two page areas fill the bar before and after the thumb without overlapping it. A
        // change to the thumb's rectangle must reach both, or clicks near its ends would miss.
        case SC_ScrollBarSubPage:
            return visualRect(option->direction, r,
                              horizontal ? QRect(r.left(), r.top(), pos, r.height()) : QRect(r.left(), r.top(), r.width(), pos));
        case SC_ScrollBarAddPage:
            return visualRect(option->direction, r,
                              horizontal ? QRect(slider.right() + 1, r.top(), r.right() - slider.right(), r.height())
                                         : QRect(r.left(), slider.bottom() + 1, r.width(), r.bottom() - slider.bottom()));
        default: break;
        }
        break;
    }
    case CC_ComboBox: {
        const QRect r = option->rect;
        const bool rtl = option->direction == Qt::RightToLeft;
        const int arrowW = 24;
        const int pad = 12;
        switch (sc) {
        case SC_ComboBoxArrow:
            return rtl ? QRect(r.left() + pad, r.top(), arrowW, r.height())
                       : QRect(r.right() - pad - arrowW + 1, r.top(), arrowW, r.height());
        case SC_ComboBoxEditField: {
            // The text stops 4 pixels before the arrow. In a box 200 wide the arrow covers 164 to
            // 187 and the text ends at 159; in right-to-left the arrow covers 12 to 35 and the
            // text starts at 40.
            QRect f = r.adjusted(FieldLook::padding, 4, -FieldLook::padding, -4);
            if (rtl)
                f.setLeft(r.left() + pad + arrowW + 4);
            else
                f.setRight(r.right() - pad - arrowW - 4);
            return f;
        }
        case SC_ComboBoxFrame: return r;
        case SC_ComboBoxListBoxPopup: return r;
        default: break;
        }
        break;
    }
    default:
        break;
    }
    return QProxyStyle::subControlRect(control, option, sc, widget);
}

QRect AppStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    switch (element) {
    case SE_LineEditContents:
        // The owner has already placed this editor inside its own padding, so it uses its whole
        // rectangle.
        if (isInsideCompositeField(widget))
            return option->rect;
        return option->rect.adjusted(FieldLook::padding, 2, -FieldLook::padding, -2);
    case SE_PushButtonFocusRect:
        return option->rect;
    default:
        break;
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent: return kScrollBarExtent;
    // This is the lower bound that subControlRect puts on the thumb's length.
    case PM_ScrollBarSliderMin: return 32;
    case PM_ScrollView_ScrollBarSpacing: return 0;
    case PM_ScrollView_ScrollBarOverlap: return 0;
    // Twice the 18 pixels by which the tab label's rectangle is moved in.
    case PM_TabBarTabHSpace: return 36;
    case PM_TabBarTabVSpace: return 22;
    case PM_TabBarBaseOverlap: return 0;
    case PM_TabBarBaseHeight: return 0;
    case PM_TabBarTabShiftVertical:
    case PM_TabBarTabShiftHorizontal: return 0;
    // Both kinds of indicator take 22 pixels, the check as 18 + 4 and the radio as 20 + 2, so
    // labels of mixed rows start at the same place.
    case PM_IndicatorWidth:
    case PM_IndicatorHeight: return kCheckSize + 4;
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight: return kRadioSize + 2;
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing: return 10;
    case PM_SliderThickness: return 28;
    // The handle's length equals the drawn knob, so the pointer grabs what it sees along the
    // track.
    case PM_SliderLength: return kSliderThumb;
    case PM_SliderControlThickness: return kSliderThumb;
    case PM_MenuPanelWidth: return 1;
    case PM_MenuHMargin:
    case PM_MenuVMargin: return 6;
    case PM_ToolTipLabelFrameWidth: return 8;
    case PM_SmallIconSize:
    case PM_ButtonIconSize: return 20;
    case PM_DefaultFrameWidth:
        // A line edit's border is painted inside its box and its padding comes from
        // SE_LineEditContents, so a frame width would be counted on top of both.
        if (qobject_cast<const QLineEdit*>(widget))
            return 0;
        break;
    case PM_FocusFrameHMargin:
    case PM_FocusFrameVMargin: return 0;
    default:
        break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize AppStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size, const QWidget* widget) const
{
    switch (type) {
    case CT_PushButton: {
        const ButtonVariant variant = buttonVariantOf(widget);
        // The least height depends on the variant: 48 filled, 44 outlined and 40 for the rest.
        const int minH = variant == ButtonVariant::filled ? kFilledButtonHeight
            : variant == ButtonVariant::outlined        ? kOutlinedButtonHeight
                                                         : 40;
        const int padding = pushButtonPadding(variant);
        auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        // Without a button option the content cannot be measured, so the size passed in stands for
        // it.
        if (!button)
            return QSize(std::max(kMinButtonWidth, size.width() + 2 * padding), std::max(minH, size.height() + 16));
        const PushButtonContent content = pushButtonContent(*button);
        // Content of 88 with padding 22 gives a width of 132. The size passed in is ignored here,
        // because the label is drawn from pushButtonContent and both must use the same width.
        return QSize(std::max(kMinButtonWidth, content.width() + 2 * padding), std::max(minH, content.height + 16));
    }
    case CT_LineEdit: {
        if (isInsideCompositeField(widget))
            return size;
        const int textH = option ? option->fontMetrics.height() : size.height();
        // Line edits and combo boxes share this height rule, so with the same font they line up in
        // a row.
        return QSize(size.width() + 2 * FieldLook::padding, std::max(textH + 2 * FieldLook::padding, 48));
    }
    case CT_ComboBox: {
        const int textH = option ? option->fontMetrics.height() : size.height();
        // The extra 28 is the arrow's 24 pixels plus the gap of 4 that SC_ComboBoxEditField leaves
        // before it.
        return QSize(size.width() + 2 * FieldLook::padding + 28, std::max(textH + 2 * FieldLook::padding, 48));
    }
    case CT_MenuItem: {
        auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (item && item->menuItemType == QStyleOptionMenuItem::Separator)
            return QSize(size.width(), 9);
        // 24 is the padding of 12 on both sides and 30 the leading square with its gap, kept even
        // when no item has an icon. An item with a shortcut gets 24 more, so that label and
        // shortcut stay apart.
        return QSize(size.width() + 24 + 30 + (item && item->text.contains(QLatin1Char('\t')) ? 24 : 0), kMenuItemHeight);
    }
    case CT_TabBarTab:
        // The base works out the width from the tab metrics above; only the height is raised, to
        // make room for the pill and its shadow.
        return QProxyStyle::sizeFromContents(type, option, size, widget).expandedTo(QSize(0, 48));
    default:
        break;
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int AppStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_ToolTip_WakeUpDelay: return Motion::tooltipDelayMs;
    case SH_ToolTipLabel_Opacity: return 255;
    // The list opens as a drop-down beside the box instead of as a menu laid over it.
    case SH_ComboBox_Popup: return 0;
    // Scroll bars keep their own strip and do not fade away after scrolling.
    case SH_ScrollBar_Transient: return 0;
    case SH_LineEdit_PasswordCharacter: return 0x2022;
    case SH_UnderlineShortcut: return 0;
    case SH_DialogButtonBox_ButtonsHaveIcons: return 0;
    case SH_ItemView_ShowDecorationSelected: return 1;
    // A left click on the groove moves the handle straight to that point instead of by a page; the
    // scroll bar hint below does the same.
    case SH_Slider_AbsoluteSetButtons: return Qt::LeftButton;
    // A menu taller than the screen scrolls instead of breaking into columns.
    case SH_Menu_Scrollable: return 1;
    case SH_TabBar_ElideMode: return Qt::ElideRight;
    case SH_ScrollBar_LeftClickAbsolutePosition: return 1;
    default:
        break;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
