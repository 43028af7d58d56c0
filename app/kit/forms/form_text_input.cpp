/*
 * Builds one text field from a frame, a one-line or multi-line editor and an optional hint, and
 * places them by hand without a QLayout. The constructor creates exactly one of the two editors,
 * and later methods branch on m_multi to find it. A change of text, typed or set by code, reaches
 * onTextChanged, which updates the frame's filled look, the direction and the multi-line height
 * before textChanged goes out. The height comes from visibleLines through frameHeight into both
 * heightForWidth and resizeEvent, so what a layout reserves and what is laid out agree.
 */
#include "kit/forms/form_text_input.h"
#include "kit/forms/send_on_control_enter.h"
#include "kit/style/transparent_scroll.h"
#include "kit/style/app_theme.h"
#include "kit/forms/form_field_frame.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <cmath>

namespace {
// The frame paints the fill behind the text, so the editor's own base colour has to let it
// through.
void makeTransparent(QWidget* w)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, Palette::textPrimary);
    w->setPalette(pal);
    w->setAutoFillBackground(false);
}
} // namespace

FormTextInput::FormTextInput(const Field& field, const QString& initialText, QWidget* parent)
    : QWidget(parent), m_field(field)
{
    m_frame = new FormFieldFrame(field.label + (field.required ? QStringLiteral(" *") : QString()), this);
    const QFont font = appFont(FormFieldFrame::kInputTextSize);

    if (field.type == FieldType::multiline) {
        m_multi = new QPlainTextEdit;
        m_multi->setFont(font);
        // frameHeight counts line spacing alone; the document's default margin would add height
        // that it doesn't know of.
        m_multi->document()->setDocumentMargin(0);
        m_multi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_multi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_multi->setTabChangesFocus(true);
        makeTransparent(m_multi);
        makeScrollViewTransparent(m_multi);
        // The text goes in before the signal is connected, so the slot first runs from the end of
        // the constructor, when the hint exists too.
        m_multi->setPlainText(initialText);
        connect(m_multi, &QPlainTextEdit::textChanged, this, &FormTextInput::onTextChanged);
        sendOnControlEnter(m_multi, [this] { Q_EMIT submitted(); });
        m_frame->setEditor(m_multi);
    } else {
        m_line = new QLineEdit;
        m_line->setFrame(false);
        m_line->setFont(font);
        m_line->setTextMargins(0, 0, 0, 0);
        makeTransparent(m_line);
        if (field.type == FieldType::password)
            m_line->setEchoMode(QLineEdit::Password);   // the style masks every letter as "•"
        if (field.type == FieldType::number)
            m_line->setInputMethodHints(Qt::ImhDigitsOnly);   // what may be typed is checked at submission
        m_line->setText(initialText);
        connect(m_line, &QLineEdit::textChanged, this, &FormTextInput::onTextChanged);
        connect(m_line, &QLineEdit::returnPressed, this, &FormTextInput::submitted);
        m_frame->setEditor(m_line);
    }

    if (field.hint) {
        m_hint = new TextView(*field.hint, TypeScale::bodySmall().withColor(FieldLook::helper), this);
        m_hint->setMaxLines(kHintLines);
    }
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    onTextChanged();
}

QWidget* FormTextInput::editor() const
{
    // The two editor types don't convert to each other, so one side is cast to give the
    // conditional a common type.
    return m_multi ? static_cast<QWidget*>(m_multi) : m_line;
}

QString FormTextInput::text() const
{
    return m_multi ? m_multi->toPlainText() : m_line->text();
}

void FormTextInput::setText(const QString& text)
{
    if (m_multi)
        m_multi->setPlainText(text);
    else
        m_line->setText(text);
}

void FormTextInput::onTextChanged()
{
    m_frame->setFilled(!text().isEmpty());
    applyDirection();
    if (m_multi) {
        // The line count may have changed. The layout is asked for a new height, and the children
        // are also placed again at once, since no resize event comes while the widget's own size
        // stays the same.
        updateGeometry();
        if (width() > 0) {
            QResizeEvent re(size(), size());
            resizeEvent(&re);
        }
    }
    Q_EMIT textChanged();
}

void FormTextInput::applyDirection()
{
    const Qt::LayoutDirection surrounding = parentWidget() ? parentWidget()->layoutDirection() : layoutDirection();
    m_direction = fieldTextDirection(m_field, text(), surrounding);
    QWidget* e = editor();
    if (e->layoutDirection() != m_direction)
        e->setLayoutDirection(m_direction);
    if (m_multi) {
        QTextOption option = m_multi->document()->defaultTextOption();
        // A new default option makes the document lay itself out again, so it is set only when the
        // direction really changes, not on each keystroke.
        if (option.textDirection() != m_direction) {
            option.setTextDirection(m_direction);
            option.setAlignment(m_direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
            m_multi->document()->setDefaultTextOption(option);
        }
    } else {
        // The line edit runs in its own direction: its leading side is the start.
        m_line->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    }
}

qreal FormTextInput::lineHeight() const
{
    return QFontMetricsF(appFont(FormFieldFrame::kInputTextSize)).lineSpacing();
}

// A wrapped paragraph counts once per laid-out line, and a block without lines yet counts as one.
// Blocks of 1, 0 and 4 lines give 1 + 1 + 4 = 6; an empty text gives 1, raised to 3; 20 lines are
// cut to 8 and the rest scrolls.
int FormTextInput::visibleLines() const
{
    if (!m_multi)
        return 1;
    int lines = 0;
    const QTextDocument* doc = m_multi->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        lines += b.layout() ? std::max(1, b.layout()->lineCount()) : 1;
    return std::clamp(lines, kMinLines, kMaxLines);
}

int FormTextInput::frameHeight() const
{
    return FormFieldFrame::heightFor(int(std::ceil(lineHeight() * visibleLines())));
}

int FormTextInput::heightForWidth(int width) const
{
    int h = frameHeight();
    // The hint is inset by the frame's padding on both sides: at width 280 it wraps within 248.
    // resizeEvent must use the same width, or the hint would be cut off or leave a gap.
    if (m_hint)
        h += kHintGap + m_hint->heightForWidth(std::max(0, width - 2 * FormFieldFrame::kPadding));
    return h;
}

QSize FormTextInput::sizeHint() const
{
    return {280, heightForWidth(280)};
}

void FormTextInput::resizeEvent(QResizeEvent*)
{
    const int fh = frameHeight();
    m_frame->setGeometry(0, 0, width(), fh);
    if (m_hint) {
        const int hw = std::max(0, width() - 2 * FormFieldFrame::kPadding);
        m_hint->setGeometry(FormFieldFrame::kPadding, fh + kHintGap, hw, m_hint->heightForWidth(hw));
    }
}

void FormTextInput::changeEvent(QEvent* event)
{
    // The surrounding direction is an input of fieldTextDirection, so a flip of the layout can
    // change the result without an edit.
    if (event->type() == QEvent::LayoutDirectionChange)
        applyDirection();
    QWidget::changeEvent(event);
}
