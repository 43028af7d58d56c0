/*
 * Draws a pill-shaped search bar around a frameless line edit, with a search icon at its start and
 * a clear button at its end. Signals of the edit update the text direction and the clear button,
 * then reach the owner through onEdited; a tap on the button only calls onClear, so emptying the
 * field is left to the owner. Focus events caught by an event filter drive two animated values,
 * one for background, border and shadow, the other for the icon.
 */
#include "catalogue/search/search_page_bar.h"

#include "kit/controls/pressable.h"
#include "kit/controls/search_field.h"

#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/persian.h"
#include "kit/tokens/motion_tokens.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"
#include "kit/paint/shadow_underlay.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>

const QString SearchPageBar::kHint = QStringLiteral("جستجوی فیلم و سریال");
const QString SearchPageBar::kClearTooltip = QStringLiteral("پاک کردن");

namespace {
constexpr qreal kIconSize = 26;
constexpr qreal kCompactIconSize = 22;
constexpr int kClearBox = 40;

// The close icon of the bar, fading and scaling as the text comes and goes.
class SearchBarClear : public Pressable
{
public:
    // Both values are read through functions at paint time, so the bar's animations only have to
    // request a repaint.
    SearchBarClear(std::function<qreal()> shown, std::function<qreal()> scale, QWidget* parent)
        : Pressable(parent), m_shown(std::move(shown)), m_scale(std::move(scale))
    {
        setFixedSize(kClearBox, kClearBox);
        setToolTip(SearchPageBar::kClearTooltip);
        setAccessibleName(SearchPageBar::kClearTooltip);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(m_shown());
        const qreal s = m_scale();
        // Scales about the centre instead of the top left corner. In the 40 px box at scale 0.6,
        // the left edge moves from 0 to 20 − 20 × 0.6 = 8 and the right edge from 40 to 32.
        p.translate(width() / 2.0, height() / 2.0);
        p.scale(s, s);
        p.translate(-width() / 2.0, -height() / 2.0);
        if (isHighlighted())
            fillRounded(p, QRectF(rect()), Radius::pill, whiteAt(0.08));
        paintIcon(p, QRectF(rect()), Icon("close_rounded"), 20, Palette::textSecondary, layoutDirection());
    }

private:
    std::function<qreal()> m_shown;
    std::function<qreal()> m_scale;
};
} // namespace

SearchPageBar::SearchPageBar(QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_icon(new IconView(Icon("search_rounded"), kIconSize, Palette::textMuted, this)),
      m_clear(nullptr), m_focus(this, 0.0, [this] { updateShadow(); update(); }),
      m_iconFocus(this, 0.0, [this] { layoutParts(); }), m_clearShown(this, 0.0, [this] { if (m_clear) m_clear->update(); }),
      m_clearScale(this, 0.6, [this] { if (m_clear) m_clear->update(); })
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Focus given to the bar itself goes on to the edit.
    setFocusProxy(m_edit);
    m_clear = new SearchBarClear([this] { return m_clearShown.value(); }, [this] { return m_clearScale.value(); }, this);
    m_clear->setHoverScale(1);
    m_clear->hide();
    m_clear->setOnTap([this] {
        if (onClear)
            onClear();
    });

    m_edit->setFrame(false);
    m_edit->setPlaceholderText(kHint);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->setFont(appFont(19));
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, Palette::textPrimary);
    pal.setColor(QPalette::PlaceholderText, Palette::textMuted);
    m_edit->setPalette(pal);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    m_edit->installEventFilter(this);
    // The bar adjusts its own look first, so the owner's callback sees it already matching the new
    // text.
    connect(m_edit, &QLineEdit::textChanged, this, [this] {
        textChanged();
        edited();
    });
    // Caret and selection changes count as edits too, so the owner can be called with an unchanged
    // text and has to compare it itself.
    connect(m_edit, &QLineEdit::cursorPositionChanged, this, [this] { edited(); });
    connect(m_edit, &QLineEdit::selectionChanged, this, [this] { edited(); });
    textChanged();
    updateShadow();
}

void SearchPageBar::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    m_edit->setFont(appFont(compact ? 16 : 19));
    m_icon->setIconSize(compact ? kCompactIconSize : kIconSize);
    updateGeometry();
    layoutParts();
}

QSize SearchPageBar::sizeHint() const
{
    return {360, m_compact ? kCompactHeight : kHeight};
}

QSize SearchPageBar::minimumSizeHint() const
{
    return {160, m_compact ? kCompactHeight : kHeight};
}

void SearchPageBar::edited()
{
    if (onEdited)
        onEdited();
}

void SearchPageBar::textChanged()
{
    const QString text = m_edit->text();
    // The typed text decides the direction, so an English title reads left to right in a
    // right-to-left window. An empty field has no text to judge and follows the bar, which places
    // the hint.
    const Qt::LayoutDirection direction = text.isEmpty() ? layoutDirection() : textDirectionOf(text);
    m_edit->setLayoutDirection(direction);
    // Without AlignAbsolute, Qt would mirror left and right in a right-to-left widget, and Persian
    // text would end up at the left.
    m_edit->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter
                         | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    const bool shown = !text.isEmpty();
    // The button stays visible while it fades out, since a hidden widget paints nothing; being
    // disabled, it takes no taps meanwhile. If no fade is running, it is hidden at once.
    m_clear->setVisible(true);
    m_clear->setEnabled(shown);
    m_clearShown.animateTo(shown ? 1.0 : 0.0, Motion::quickFadeMs, Motion::standardCurve());
    m_clearScale.animateTo(shown ? 1.0 : 0.6, Motion::hoverMs, Motion::standardCurve());
    if (!shown && !m_clearShown.isAnimating())
        m_clear->hide();
}

bool SearchPageBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::FocusIn)
            setFocusedLook(true);
        else if (event->type() == QEvent::FocusOut)
            setFocusedLook(false);
    }
    // The filter only observes: focus events still reach the edit, which needs them for its caret.
    return QWidget::eventFilter(watched, event);
}

void SearchPageBar::setFocusedLook(bool focused)
{
    m_focused = focused;
    // Both values run for the same time but on different curves, so the icon moves differently
    // from the colours and the shadow.
    m_focus.animateTo(focused ? 1.0 : 0.0, Motion::hoverMs, Motion::standardCurve());
    m_iconFocus.animateTo(focused ? 1.0 : 0.0, Motion::hoverMs, Motion::emphasizedDecelerate());
}

// Cross-fades two shadows by the focus value. At t = 0.5 the red one has alpha 0.13 and the black
// one 0.15; at either end only one is left. The shape comes from the current size, so a resize has
// to call this again.
void SearchPageBar::updateShadow()
{
    const qreal t = m_focus.value();
    const QRectF shape = QRectF(rect());
    // Focused: a red glow (spread −2, 8 px down); otherwise a black shadow.
    std::vector<BoxShadow> shadows;
    if (t > 0)
        shadows.push_back({withAlpha(Palette::brandRed, 0.26 * t), QPointF(0, 8), 30});
    if (t < 1)
        shadows.push_back({blackAt(0.3 * (1 - t)), QPointF(0, 0), 16});
    shadowOf(this)->setShadows(t > 0 ? shape.adjusted(2, 2, -2, -2) : shape, Radius::pill, shadows);
}

void SearchPageBar::resizeEvent(QResizeEvent*)
{
    updateShadow();
    layoutParts();
}

void SearchPageBar::layoutParts()
{
    const qreal base = m_compact ? kCompactIconSize : kIconSize;
    const qreal t = m_iconFocus.value();
    // The box is sized for the fully grown icon, so the text does not shift during the animation:
    // 26 × 1.1 gives 28, plus 2 is 30, and in compact mode 22 gives 26.
    const int iconBox = int(base * 1.1) + 2;
    m_icon->setIconSize(base * (1 + 0.1 * t));
    m_icon->setColor(lerpColor(Palette::textMuted, Palette::brandRed, t));
    const int h = height();
    const int pad = m_compact ? 14 : 20;
    // Positions are set by hand without a layout, so mirroring for right-to-left is done here too.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int w = width();
    const QRect iconRect(rtl ? w - pad - iconBox : pad, (h - iconBox) / 2, iconBox, iconBox);
    m_icon->setGeometry(iconRect);
    const QRect clearRect(rtl ? 8 : w - 8 - kClearBox, (h - kClearBox) / 2, kClearBox, kClearBox);
    m_clear->setGeometry(clearRect);
    // At normal size start is 20 + 30 + 10 = 60 and end is 8 + 40 + 4 = 52, so a 360 px bar leaves
    // 248 px for the edit. The room for the clear button is kept even while it is hidden.
    const int start = pad + iconBox + 10;
    const int end = 8 + kClearBox + 4;
    const int editHeight = h - 8;
    m_edit->setGeometry(rtl ? QRect(end, 4, w - start - end, editHeight) : QRect(start, 4, w - start - end, editHeight));
}

void SearchPageBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal t = m_focus.value();
    const QRectF box = QRectF(rect());
    fillRounded(p, box, Radius::pill, lerpColor(Palette::surface, Palette::surfaceRaised, t));
    const QColor border = lerpColor(whiteAt(0.10), withAlpha(Palette::brandRed, 0.70), t);
    // The border grows from 1 px to the focused width along with its colour, so both arrive
    // together.
    strokeRounded(p, box, Radius::pill, border, 1 + (Stroke::focusedSearch - 1) * t);
}
