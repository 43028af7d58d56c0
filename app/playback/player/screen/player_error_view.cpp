/*
 * Builds a centred column once, then lets refresh() fill in what depends on the controller: the
 * error text, its direction and whether another link is offered. The column is placed by hand in
 * place(), not by a layout on the view, so both a resize and a refresh have to call it. The three
 * actions go straight into the buttons and are not kept here.
 */
#include "playback/player/screen/player_error_view.h"

#include "kit/controls/secondary_button.h"
#include "kit/controls/text_link_button.h"
#include "kit/lists/wrap_layout.h"
#include "kit/paint/icon.h"
#include "kit/text/persian.h"
#include "kit/text/text_view.h"
#include "kit/tokens/tokens.h"
#include "playback/player/engine/player_controller.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
// The error icon in its circle.
class ErrorBadge : public QWidget
{
public:
    // The fixed size of 72 leaves 16 px of tinted circle on each side of the 40 px icon.
    explicit ErrorBadge(QWidget* parent) : QWidget(parent) { setFixedSize(72, 72); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(Palette::brandRed, 0.16));
        painter.drawEllipse(rect());
        paintIcon(painter, rect(), Icon("error_outline"), 40, Palette::brandRed, Qt::LeftToRight);
    }
};
} // namespace

PlayerErrorView::PlayerErrorView(PlayerErrorActions actions, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PlayerErrorView"));
    m_column = new QWidget(this);
    auto* box = new QVBoxLayout(m_column);
    box->setContentsMargins(24, 24, 24, 24);
    box->setSpacing(12);
    box->addWidget(new ErrorBadge(m_column), 0, Qt::AlignHCenter);
    auto* title = new TextView(QStringLiteral("پخش متوقف شد"), textStyle(22, 800), m_column);
    title->setAlign(TextAlign::center);
    box->addWidget(title);
    m_error = new TextView(m_column);
    m_error->setStyle(textStyle(14, 500, Palette::textSecondary).withHeight(1.5));
    m_error->setAlign(TextAlign::center);
    box->addWidget(m_error);
    auto* code = new TextView(QStringLiteral("کد خطا: VP-1004"), textStyle(12, 500, Palette::textMuted), m_column);
    code->setAlign(TextAlign::center);
    box->addWidget(code);
    box->addSpacing(8);
    auto* buttons = new QWidget(m_column);
    // Buttons that do not fit side by side move to a further line, which makes the column's height
    // depend on its width.
    auto* wrap = new WrapLayout(buttons, 12, 12);
    wrap->setLineAlignment(WrapLayout::LineAlignment::center);
    m_otherLink = new TextLinkButton(QStringLiteral("امتحان لینک دیگر"), actions.tryNextSource, buttons);
    wrap->addWidget(m_otherLink);
    wrap->addWidget(new SecondaryButton(Icon("refresh"), QStringLiteral("تلاش دوباره"), actions.retry, true, false, buttons));
    wrap->addWidget(new SecondaryButton(Icon("arrow_back"), QStringLiteral("بازگشت"), actions.back, true, false, buttons));
    box->addWidget(buttons);
}

void PlayerErrorView::refresh(const PlayerController& c)
{
    // A missing text and an empty one both fall back to the general sentence, so the line is never
    // blank.
    const QString text = c.errorText && !c.errorText->isEmpty() ? *c.errorText : QStringLiteral("مشکلی پیش آمد.");
    m_error->setText(text);
    // The direction follows the text itself, not the interface, so an English message from the
    // engine reads left to right.
    m_error->setDirection(containsArabicScript(text) ? Qt::RightToLeft : Qt::LeftToRight);
    // With a single link there is nothing else to try.
    m_otherLink->setVisible(c.title.links.size() >= 2);
    // A new text or a hidden button changes the height the column needs, so it is measured again
    // after both are set.
    place();
}

QString PlayerErrorView::errorText() const
{
    return m_error->text();
}

Qt::LayoutDirection PlayerErrorView::errorDirection() const
{
    return m_error->block().direction();
}

bool PlayerErrorView::offersOtherLink() const
{
    // isHidden() tells whether the link itself was hidden. isVisible() would also be false while
    // the whole view is not on screen.
    return !m_otherLink->isHidden();
}

void PlayerErrorView::place()
{
    // At most 440 wide: a view of 800 puts the column at x = 180, and a view of 360 gives it the
    // full width. The height is then asked for that width, since the text wraps.
    const int w = std::min(440, width());
    const int h = m_column->layout()->heightForWidth(w);
    m_column->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

void PlayerErrorView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void PlayerErrorView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), blackAt(0.6));
}
