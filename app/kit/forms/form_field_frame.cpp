/*
 * Draws the box, border and moving label around one editor widget and keeps that editor inside the
 * padding. Focus, the filled flag and the always-floating flag meet in isLabelFloating; a change
 * to one of them leads to refresh, which animates m_float between 0 (label resting inside) and 1
 * (label on the top border). paintEvent derives the label's size and position and the border's gap
 * from that number, so they move together. heightFor and editorRect use the same insets, so a
 * frame of heightFor(h) leaves its editor exactly h high.
 */
#include "kit/forms/form_field_frame.h"
#include "kit/style/app_theme.h"
#include "kit/paint/paint_helpers.h"
#include "kit/tokens/type_styles.h"
#include "kit/text/shown_texts.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOption>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

FormFieldFrame::FormFieldFrame(const QString& label, QWidget* parent)
    : QWidget(parent), m_label(label), m_float(this, 0.0, [this] { update(); })
{
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FormFieldFrame::setEditor(QWidget* editor)
{
    if (m_editor)
        m_editor->removeEventFilter(this);
    m_editor = editor;
    if (editor) {
        editor->setParent(this);
        editor->installEventFilter(this);
        editor->setGeometry(editorRect());
    }
    refresh();
}

void FormFieldFrame::setAlwaysFloating(bool on)
{
    m_alwaysFloating = on;
    refresh();
}

void FormFieldFrame::setFilled(bool filled)
{
    if (m_filled == filled)
        return;
    m_filled = filled;
    refresh();
}

bool FormFieldFrame::hasEditorFocus() const
{
    return m_editor && m_editor->hasFocus();
}

bool FormFieldFrame::isLabelFloating() const
{
    return m_alwaysFloating || m_filled || hasEditorFocus();
}

int FormFieldFrame::topInset()
{
    // Leaves room above the box for the upper half of the floating label, whose centre lies on the
    // border.
    return int(std::ceil(QFontMetricsF(appFont(kFloatingLabelSize)).height() / 2));
}

int FormFieldFrame::heightFor(int editorHeight)
{
    return topInset() + 2 * kPadding + editorHeight;
}

namespace {
// How far the style already keeps an editor's text from its own edges.
int styleInsetOf(const QWidget* editor)
{
    if (!editor)
        return 0;
    if (auto* line = qobject_cast<const QLineEdit*>(editor)) {
        // Asks the style for the text area of a sample 200 x 40 box without a frame. Left to right
        // is forced so that left() is the leading inset whatever the layout.
        QStyleOptionFrame opt;
        opt.initFrom(line);
        opt.direction = Qt::LeftToRight;
        opt.rect = QRect(0, 0, 200, 40);
        opt.lineWidth = 0;
        return std::max(0, line->style()->subElementRect(QStyle::SE_LineEditContents, &opt, line).left());
    }
    if (auto* combo = qobject_cast<const QComboBox*>(editor)) {
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.direction = Qt::LeftToRight;
        opt.rect = QRect(0, 0, 200, 40);
        opt.frame = false;
        return std::max(0, combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo).left());
    }
    return 0;
}
} // namespace

QRect FormFieldFrame::editorRect() const
{
    // The text lines up with the label: the padding less what the style adds.
    const int side = std::max(0, kPadding - styleInsetOf(m_editor));
    // With a padding of 16 and a style inset of 2, for instance, the editor would start 14 in and
    // its text at 16. An inset larger than the padding gives a side of 0, so the editor never
    // reaches past the frame.
    return rect().adjusted(side, topInset() + kPadding, -side, -kPadding);
}

void FormFieldFrame::refresh()
{
    m_float.animateTo(isLabelFloating() ? 1.0 : 0.0, Motion::quickFadeMs, Motion::standardCurve());
    update();
}

void FormFieldFrame::resizeEvent(QResizeEvent*)
{
    if (m_editor)
        m_editor->setGeometry(editorRect());
}

bool FormFieldFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Focus belongs to the editor, so the frame learns of a change only through this filter. The
    // event is not consumed and the editor still handles it.
    if (watched == m_editor && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        refresh();
    return QWidget::eventFilter(watched, event);
}

void FormFieldFrame::enterEvent(QEnterEvent*)
{
    m_hovered = true;
    update();
}

void FormFieldFrame::leaveEvent(QEvent*)
{
    m_hovered = false;
    update();
}

void FormFieldFrame::mousePressEvent(QMouseEvent* event)
{
    // A press on the frame's padding puts the caret in the input.
    if (m_editor && m_editor->isEnabled())
        m_editor->setFocus(Qt::MouseFocusReason);
    event->accept();
}

void FormFieldFrame::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}

void FormFieldFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box = QRectF(rect()).adjusted(0, topInset(), 0, 0);
    const bool enabled = isEnabled();
    const bool focused = enabled && hasEditorFocus();
    const qreal f = m_float.value();

    fillRounded(p, box, Radius::field, FieldLook::fill(enabled && m_hovered));

    const qreal size = kRestingLabelSize + (kFloatingLabelSize - kRestingLabelSize) * f;
    const QFont font = appFont(size);
    const QFontMetricsF fm(font);
    // A label too long for the space between the paddings is limited to that width and elided when
    // drawn.
    const qreal labelWidth = std::min(fm.horizontalAdvance(m_label), box.width() - 2 * kPadding);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal x = rtl ? box.right() - kPadding - labelWidth : box.left() + kPadding;
    // Resting: centred on the first line of the input; floating: on the top border.
    const qreal restingCentre = box.top() + kPadding + QFontMetricsF(appFont(kInputTextSize)).height() / 2;
    // Moves linearly with f: with a resting centre of 40 and a box top of 8, f = 0.25 gives 40 -
    // 32 * 0.25 = 32.
    const qreal centre = restingCentre + (box.top() - restingCentre) * f;

    std::optional<std::pair<qreal, qreal>> gap;
    // The gap is an offset from the box's left edge in both layout directions. Its width grows
    // with f, so the border opens as the label arrives and does not run through the text.
    if (f > 0.01 && !m_label.isEmpty())
        gap = std::pair<qreal, qreal>(x - box.left(), labelWidth * f);
    FieldLook::border(focused, false).paint(p, box, gap);

    const QColor colour = f >= 0.5 ? FieldLook::floatingLabel : FieldLook::label;
    p.setFont(font);
    p.setPen(enabled ? colour : withAlpha(colour, 0.38));
    const QRectF labelBox(x, centre - fm.height() / 2, labelWidth, fm.height());
    // The extra 0.5 keeps rounding from eliding a label that fits exactly.
    p.drawText(labelBox, (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine,
               fm.elidedText(m_label, Qt::ElideRight, labelWidth + 0.5));
    notePaintedText(p, m_label);
}
