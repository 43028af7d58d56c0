/*
 * Lays out a message, a read-only text box and a close button in a column whose height follows its
 * width. heightForWidth() measures the text at the inner width, fixes the box to that height and
 * adds up the rest, so short texts get a small dialog and long ones scroll. sizeHint() asks the
 * same question at the maximum width.
 */
#include "kit/layers/copy_fallback_dialog.h"
#include "kit/style/transparent_scroll.h"
#include "kit/style/app_theme.h"
#include "kit/layers/dialog_route.h"
#include "kit/text/text_view.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

CopyFallbackDialog::CopyFallbackDialog(const QString& text, QWidget* parent) : QWidget(parent)
{
    setMaximumWidth(kMaxWidth);
    // The dialog route's placement reads this property and uses it in place of the default window
    // margin.
    setProperty(kDialogMarginProperty, kMargin);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(0);

    auto* message = new TextView(QStringLiteral("مرورگر اجازه‌ی کپی نداد؛ متن را انتخاب و کپی کنید."),
                                 TypeScale::bodyMedium(), this);
    m_message = message;
    column->addWidget(message);
    column->addSpacing(kTextGap);

    // The text as it is, left to right, selectable, scrolling inside its box.
    m_text = new QPlainTextEdit(this);
    m_text->setPlainText(text);
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setLayoutDirection(Qt::LeftToRight);
    // The widget's layout direction does not settle how paragraphs run, so direction and alignment
    // are also set on the document.
    QTextOption option = m_text->document()->defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    m_text->document()->setDefaultTextOption(option);
    m_text->setFont(appFont(kTextSize));
    m_text->document()->setDocumentMargin(0);
    makeScrollViewTransparent(m_text);
    QPalette pal = m_text->palette();
    pal.setColor(QPalette::Text, Palette::textSecondary);
    m_text->setPalette(pal);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    column->addWidget(m_text);

    m_close = new QPushButton(QStringLiteral("بستن"), this);
    setButtonVariant(m_close, ButtonVariant::text);
    connect(m_close, &QPushButton::clicked, this, [this] { closeDialog(this); });
    column->addWidget(m_close, 0, Qt::AlignTrailing);
}

int CopyFallbackDialog::textHeightFor(int width) const
{
    // A separate document is measured because the layout of a QPlainTextEdit counts its height in
    // lines, not pixels. Font, margin and text option must match the box, or the lines would wrap
    // differently.
    QTextDocument doc;
    doc.setDefaultFont(m_text->font());
    doc.setDocumentMargin(0);
    doc.setDefaultTextOption(m_text->document()->defaultTextOption());
    doc.setPlainText(m_text->toPlainText());
    // A negative text width would turn wrapping off, so the width is kept at 1 or more.
    doc.setTextWidth(std::max(1, width));
    // A content height of 100.2 gives 101 + 2 = 103 px; one of 500 is capped at 240 and scrolls.
    return std::min(kTextMaxHeight, int(std::ceil(doc.size().height())) + 2);
}

int CopyFallbackDialog::heightForWidth(int width) const
{
    const int inner = width - 2 * kPadding;
    const int textHeight = textHeightFor(inner);
    // Asking for the height also resizes the box, so the box keeps the height of the latest width
    // asked about.
    m_text->setFixedHeight(textHeight);
    return kPadding + m_message->heightForWidth(inner) + kTextGap + textHeight + m_close->sizeHint().height() + kPadding;
}

QSize CopyFallbackDialog::sizeHint() const
{
    return {kMaxWidth, heightForWidth(kMaxWidth)};
}

void CopyFallbackDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), Radius::sheet, Radius::sheet);
    p.fillPath(shape, Palette::surface);
}
