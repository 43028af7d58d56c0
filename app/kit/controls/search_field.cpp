/*
 * Wraps a frameless line edit in a painted pill with a search icon and a clear button, and reports
 * what the user does through two callbacks. Each change of the text, typed or set by code, goes
 * through textChanged(), which sets the writing direction, shows or hides the clear button and
 * then places the parts. The change callback has a narrower path: it runs for typing and for the
 * clear button, not for text set by code. The pill, its outline and the search icon belong to the
 * outer widget, so it has to repaint when the inner editor gains or loses focus.
 */
#include "kit/controls/search_field.h"
#include "kit/style/app_theme.h"
#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/persian.h"
#include "kit/text/text_block.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QDebug>
#include <QEvent>
#include <QInputMethod>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>

namespace {
constexpr int kHeight = 52;
constexpr int kIconBox = 48;
} // namespace

// The close icon button at the field's end.
class SearchField::ClearButton : public QToolButton
{
public:
    explicit ClearButton(QWidget* parent) : QToolButton(parent)
    {
        setAutoRaise(true);
        setCursor(Qt::PointingHandCursor);
        // Reachable with Tab, but a click does not take the focus from the editor.
        setFocusPolicy(Qt::TabFocus);
        setToolTip(plainToolTip(SearchField::clearTooltip()));
        setAccessibleName(SearchField::clearTooltip());
        setFixedSize(40, 40);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QToolButton::paintEvent(event); // hover and focus from the theme
        QPainter p(this);
        paintIcon(p, QRectF(rect()), Icon("close_rounded"), 20, FieldLook::affixIcon, layoutDirection());
    }
};

QString SearchField::clearTooltip()
{
    return QStringLiteral("پاک کردن");
}

SearchField::SearchField(const QString& hint, std::function<void(const QString&)> onChanged,
                         std::function<void(const QString&)> onSubmitted, bool autofocus, QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_clear(new ClearButton(this)), m_onChanged(std::move(onChanged)),
      m_onSubmitted(std::move(onSubmitted)), m_autofocus(autofocus)
{
    // Makes Qt repaint the widget when the pointer enters or leaves, which the hover fill in
    // paintEvent() depends on.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusProxy(m_edit);
    m_edit->setFrame(false);
    m_edit->setPlaceholderText(hint);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->setFont(appFont(14));
    QPalette p = m_edit->palette();
    // The editor lies on top of the painted pill and would cover its fill with an opaque base
    // colour.
    p.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(p);
    m_edit->installEventFilter(this);
    m_clear->hide();
    connect(m_edit, &QLineEdit::textChanged, this, [this] { textChanged(); });
    // textEdited, unlike textChanged, is not emitted for setText(), so a caller that sets the text
    // does not hear its own change back.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!m_onChanged)
            return;
        // Qt does not support exceptions that leave a slot, so a std::exception from the callback
        // is logged here and the field keeps working.
        try {
            m_onChanged(text);
        } catch (const std::exception& e) {
            qDebug().noquote() << "Search change failed:" << e.what();
        }
    });
    connect(m_edit, &QLineEdit::returnPressed, this, [this] {
        if (!m_onSubmitted)
            return;
        try {
            m_onSubmitted(m_edit->text());
        } catch (const std::exception& e) {
            qDebug().noquote() << "Search submit failed:" << e.what();
        }
    });
    // Emptying the editor by code emits no textEdited, so the callback is run by hand. It comes
    // last, when text() is already empty. The button hides itself on the way, and the focus goes
    // to the editor so that typing can go on.
    connect(m_clear, &QToolButton::clicked, this, [this] {
        clearTextField(m_edit);
        m_edit->setFocus(Qt::OtherFocusReason);
        if (m_onChanged) {
            try {
                m_onChanged(QString());
            } catch (const std::exception& e) {
                qDebug().noquote() << "Search change failed:" << e.what();
            }
        }
    });
    textChanged();
}

void SearchField::setHint(const QString& hint)
{
    m_edit->setPlaceholderText(hint);
}

QString SearchField::text() const
{
    return m_edit->text();
}

QWidget* SearchField::clearButton() const
{
    return m_clear;
}

void SearchField::textChanged()
{
    const QString text = m_edit->text();
    // The field's direction follows its text; an empty field takes the surrounding one.
    const Qt::LayoutDirection dir = text.isEmpty() ? layoutDirection() : textDirectionOf(text);
    if (m_edit->layoutDirection() != dir)
        m_edit->setLayoutDirection(dir);
    // Must come before layoutParts(), which reserves room for the button only when it is not
    // hidden.
    m_clear->setVisible(!text.isEmpty());
    layoutParts();
    update();
}

QSize SearchField::sizeHint() const
{
    return QSize(320, kHeight);
}

QSize SearchField::minimumSizeHint() const
{
    // Leaves 40 for the text between the two icon boxes, 136 in all.
    return QSize(2 * kIconBox + 40, kHeight);
}

void SearchField::layoutParts()
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int w = width();
    const int h = height();
    // isHidden() tells whether the button was hidden explicitly; isVisible() would also be false
    // while the field itself is not on screen yet.
    const int endRoom = !m_clear->isHidden() ? kIconBox : FieldLook::padding;
    QRect editRect(0, 0, std::max(0, w - kIconBox - endRoom), h);
    editRect.moveLeft(rtl ? endRoom : kIconBox);
    m_edit->setGeometry(editRect);
    const QSize cs = m_clear->size();
    // The button sits centred in its box and then 4 towards the middle. In a field 320 wide it
    // starts at 272, with the editor from 48 to 272; right to left it starts at 8.
    const int cx = rtl ? (kIconBox - cs.width()) / 2 + 4 : w - kIconBox + (kIconBox - cs.width()) / 2 - 4;
    m_clear->move(cx, (h - cs.height()) / 2);
}

void SearchField::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void SearchField::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Done for the first show only, so a field that is hidden and shown again does not take the
    // focus back.
    if (m_autofocus && !m_autofocusDone) {
        m_autofocusDone = true;
        m_edit->setFocus(Qt::OtherFocusReason);
    }
}

bool SearchField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    // The event is only observed; passing it to the base class lets the editor handle it as usual.
    return QWidget::eventFilter(watched, event);
}

void SearchField::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF box = QRectF(rect());
    const bool enabled = isEnabled();
    const bool focused = m_edit->hasFocus();
    fillRounded(p, box, Radius::pill, FieldLook::fill(enabled && underMouse()));
    // A disabled field matches neither case and gets no outline.
    if (focused && enabled)
        strokeRounded(p, box, Radius::pill, Palette::brandRed, Stroke::focusedSearch);
    else if (enabled)
        strokeRounded(p, box, Radius::pill, whiteAt(0.08), 1);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF iconBox(rtl ? box.width() - kIconBox : 0, 0, kIconBox, box.height());
    paintIcon(p, iconBox, Icon("search_rounded"), 22, FieldLook::affixIcon, layoutDirection());
}

namespace {
// Drops any text being composed in the field when it has the focus.
void dropComposition(QWidget* field)
{
    // The input method is shared by the whole application, so resetting it without the focus could
    // drop text being composed in another field.
    if (field->hasFocus() && QGuiApplication::inputMethod())
        QGuiApplication::inputMethod()->reset();
}

// QPlainTextEdit and QTextEdit clear alike.
template <typename TextEdit>
void clearTextEdit(TextEdit* field)
{
    if (!field)
        return;
    // Replacing the whole text also resets the undo history, so the user cannot undo the clearing.
    field->setPlainText(QString());
    field->moveCursor(QTextCursor::Start);
    dropComposition(field);
}
} // namespace

void clearTextField(QLineEdit* field)
{
    if (!field)
        return;
    field->deselect();
    // Emits textChanged but not textEdited: a SearchField updates its direction and clear button,
    // while its change callback stays silent.
    field->setText(QString());
    field->setCursorPosition(0);
    dropComposition(field);
}

void clearTextField(QPlainTextEdit* field) { clearTextEdit(field); }

void clearTextField(QTextEdit* field) { clearTextEdit(field); }
