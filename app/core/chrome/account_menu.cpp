/*
 * Builds the account menu from the inside out: a header that depends on whether a user is given, a
 * tile for each menu entry, a blurred panel that scrolls them, and a popup route that places its
 * page beside an anchor. Taps travel outward as callbacks: the menu binds a destination to
 * `onOpen` and hands the closure to the header or a tile. Tile highlights run through animated
 * values that repaint the tile or move its chevron. In the popup, placement records the side the
 * panel grows from, and the opening shift reads it.
 */
#include "core/chrome/account_menu.h"
#include "kit/style/reading_order.h"
#include "kit/style/transparent_scroll.h"

#include "kit/media/avatar_ring.h"
#include "kit/paint/backdrop.h"

#include "kit/motion/fade_slide_in.h"
#include "kit/paint/icon.h"
#include "kit/paint/icon_badge.h"
#include "kit/paint/paint_helpers.h"
#include "kit/controls/primary_button.h"
#include "kit/controls/status_chip.h"
#include "kit/text/text_view.h"
#include "kit/tokens/tokens.h"
#include "kit/paint/shadow_underlay.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// A fraction of the chevron's size: 0.3 of 20 px sets the hidden chevron 6 px aside.
constexpr qreal kChevronHiddenOffset = 0.3;
constexpr int kChevronSize = 20;
constexpr qreal kTileRadius = 14;

// The alignment follows the application's layout direction as it is when the line is built.
TextView* textLine(const QString& text, const TextStyle& style, int maxLines, QWidget* parent = nullptr)
{
    auto* view = new TextView(text, style, parent);
    view->setMaxLines(maxLines);
    view->setAlign(startAlignFor(QGuiApplication::layoutDirection()));
    return view;
}

// A 1 px rule.
class Divider : public QWidget
{
public:
    explicit Divider(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        // Only the height is fixed; the width comes from the layout that holds the rule.
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), whiteAt(0.12));
    }
};
} // namespace

// ---- MenuEntryTile -------------------------------------------------------------

QColor MenuEntryTile::destructiveTitleColor()
{
    // A quarter of the way from the danger colour to white, so the title is lighter than the plain
    // danger colour used for the highlight fill.
    return lerpColor(Palette::danger, Palette::white, 0.25);
}

MenuEntryTile::MenuEntryTile(const Icon& icon, const QColor& color, const QString& title, const QString& subtitle,
                             std::function<void()> onTap, bool destructive, QWidget* parent)
    : Pressable(parent)
    , m_destructive(destructive)
    , m_fill(this, whiteAt(0), [this] { update(); })
    , m_chevronOpacity(this, 0.0, [this] { placeChevron(); })
    , m_chevronOffset(this, kChevronHiddenOffset, [this] { placeChevron(); })
{
    // Hovering does not scale the tile; the fill and the chevron show it instead. Only a press
    // shrinks it, to 97%.
    setHoverScale(1);
    setPressScale(0.97);
    setRingRadius(Radius::control);
    setAccessibleName(title);

    m_row = new QWidget;
    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new IconBadge(icon, color, 38), 0, Qt::AlignVCenter);
    row->addSpacing(Spacing::xl);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    m_title = textLine(title, textStyle(14, 700, destructive ? destructiveTitleColor() : Palette::textPrimary), 0);
    column->addWidget(m_title);
    column->addWidget(textLine(subtitle, textStyle(12, 400, Palette::textMuted), 1));
    row->addLayout(column, 1);
    // The layout holds this fixed slot, not the chevron itself. The chevron can then be moved
    // inside it without the layout putting it back, and the text column keeps its width while the
    // chevron slides.
    auto* chevronSlot = new QWidget;
    chevronSlot->setFixedSize(kChevronSize, kChevronSize);
    row->addWidget(chevronSlot, 0, Qt::AlignVCenter);
    m_chevron = new IconView(Icon("chevron_right_rounded"), kChevronSize, withAlpha(Palette::textSecondary, 0), chevronSlot);
    m_chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    setChild(m_row, QMargins(Spacing::l, Spacing::l, Spacing::l, Spacing::l));
    setOnTap(std::move(onTap));
    // Needs `m_chevron` to exist already. It puts the chevron at its hidden offset before any
    // animation has run.
    placeChevron();
}

QString MenuEntryTile::title() const
{
    return m_title->text();
}

// Starts three animations toward the new state. Opacity and offset have their own durations, and
// each step of either calls placeChevron, which reads both current values.
void MenuEntryTile::pressableStateChanged()
{
    Pressable::pressableStateChanged();
    const bool h = isHighlighted();
    // The resting fill is white at zero alpha, which paintEvent skips. A destructive tile
    // highlights in the danger colour, any other in faint white.
    const QColor fill = h ? (m_destructive ? withAlpha(Palette::danger, 0.12) : whiteAt(0.07)) : whiteAt(0);
    m_fill.animateTo(fill, Motion::quickFadeMs, Motion::standardCurve());
    m_chevronOpacity.animateTo(h ? 1.0 : 0.0, Motion::quickFadeMs);
    m_chevronOffset.animateTo(h ? 0.0 : kChevronHiddenOffset, Motion::hoverMs, Motion::standardCurve());
}

void MenuEntryTile::placeChevron()
{
    // The cast holds because the constructor stores an IconView in `m_chevron`.
    auto* view = static_cast<IconView*>(m_chevron);
    view->setColor(withAlpha(Palette::textSecondary, m_chevronOpacity.value()));
    // While hidden the chevron sits back toward the text: to the right under
    // right-to-left, to the left otherwise.
    const qreal sign = layoutDirection() == Qt::RightToLeft ? 1 : -1;
    // With the hidden offset of 0.3 this gives x = 6 under right-to-left and x = -6 otherwise; at
    // offset 0 the chevron fills its slot exactly. The slot clips whatever reaches past its edge.
    view->setGeometry(int(std::lround(sign * m_chevronOffset.value() * kChevronSize)), 0, kChevronSize, kChevronSize);
}

void MenuEntryTile::resizeEvent(QResizeEvent* event)
{
    Pressable::resizeEvent(event);
    placeChevron();
}

// Draws only the highlight behind the row; the row's widgets paint themselves on top.
void MenuEntryTile::paintEvent(QPaintEvent*)
{
    const QColor fill = m_fill.value();
    if (fill.alpha() == 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    fillRounded(p, QRectF(rect()), kTileRadius, fill);
}

// ---- AccountHeaderCard ---------------------------------------------------------

AccountHeaderCard::AccountHeaderCard(const CurrentUser& user, std::function<void()> onTap, QWidget* parent)
    : HoverCard(nullptr, {}, QMargins(), Radius::field, parent)
{
    // The base gets no content at first, since the row is built here and handed over by setContent
    // at the end.
    setAccented(false);
    setAccentColor(Palette::brandRed);
    const QString name = user.userDisplayName();
    setAccessibleName(name);

    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const QString avatarUrl = user.userAvatarUrl();
    // An empty address is passed as no address at all, so the avatar never receives an empty
    // string as a picture to load.
    row->addWidget(new UserAvatar(name, 52, true, avatarUrl.isEmpty() ? std::nullopt : std::optional<QString>(avatarUrl)),
                   0, Qt::AlignVCenter);
    row->addSpacing(Spacing::xxl);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(textLine(name, textStyle(16, 800), 1));
    const QString email = user.userEmail();
    // The address is left out when it is also the display name, so the card does not show the same
    // text twice.
    m_showsEmail = !email.isEmpty() && email != name;
    if (m_showsEmail) {
        TextView* mail = textLine(email, textStyle(12.5, 400, Palette::textMuted), 1);
        // An address is read left to right even when the menu around it runs right to left.
        mail->setDirection(Qt::LeftToRight);
        column->addWidget(mail);
    }
    column->addSpacing(Spacing::s);
    const QString role = user.userRole();
    // The alignment keeps the chip at its own width at the start of the column instead of
    // stretching it across.
    column->addWidget(new StatusChip(roleLabel(role), roleTone(role)), 0, Qt::AlignLeading);
    row->addLayout(column, 1);
    row->addSpacing(Spacing::m);
    row->addWidget(new IconView(Icon("chevron_right_rounded"), 24, Palette::textMuted), 0, Qt::AlignVCenter);
    setContent(content, QMargins(Spacing::xxl, Spacing::xxl, Spacing::xxl, Spacing::xxl));
    setOnTap(std::move(onTap));
}

// ---- SignInPromptCard ----------------------------------------------------------

const QString SignInPromptCard::kTitle = QStringLiteral("وارد حساب خود شوید");
const QString SignInPromptCard::kBody =
    QStringLiteral("فهرست من، پسندها و ادامه‌ی تماشا روی همه‌ی دستگاه‌هایتان همراهتان باشد.");
const QString SignInPromptCard::kButtonLabel = QStringLiteral("ورود یا ساخت حساب");

SignInPromptCard::SignInPromptCard(std::function<void()> onTap, QWidget* parent)
    : SurfacePanel(nullptr, QMargins(16, 16, 16, 16), Radius::field, false, parent)
{
    // The tap goes to the button alone, unlike the account header, where the whole card takes it.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(new IconBadge(Icon("person_rounded"), Palette::brandRed, 44), 0, Qt::AlignVCenter);
    row->addSpacing(Spacing::xl);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(textLine(kTitle, textStyle(15, 800), 0));
    texts->addSpacing(Spacing::xxs);
    TextView* body = textLine(kBody, textStyle(12.5, 400, Palette::textSecondary), 0);
    body->setSoftWrap(true);
    texts->addWidget(body);
    row->addLayout(texts, 1);
    column->addLayout(row);
    column->addSpacing(Spacing::xxl);
    m_button = new PrimaryButton(kButtonLabel);
    m_button->setIcon(loginIcon());
    m_button->setExpand(true);
    m_button->setOnTap(std::move(onTap));
    column->addWidget(m_button);
    setContent(content, QMargins(16, 16, 16, 16));
}

// ---- AccountMenu ---------------------------------------------------------------

AccountMenu::AccountMenu(const std::optional<CurrentUser>& user, std::function<void(AccountMenuDestination)> onOpen,
                         std::function<void()> onSignOut, QWidget* parent)
    : QWidget(parent)
    , m_hasUser(user.has_value())
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Both closures hold their own copy of `onOpen`, so they stay valid after the constructor
    // returns. With an empty `onOpen` a tap does nothing.
    auto open = [onOpen](AccountMenuDestination d) {
        return [onOpen, d] {
            if (onOpen)
                onOpen(d);
        };
    };
    if (user)
        m_header = new AccountHeaderCard(*user, open(AccountMenuDestination::accountPage));
    else
        m_header = new SignInPromptCard(open(AccountMenuDestination::signIn));
    column->addWidget(m_header);
    column->addSpacing(Spacing::m);

    const QList<AccountMenuEntry> entries = accountMenuEntries(user);
    int index = 0;
    for (const AccountMenuEntry& entry : entries) {
        // The switch has no default: a new target without a case here would leave its tile with an
        // empty function.
        std::function<void()> tap;
        switch (entry.target) {
        case AccountMenuTarget::downloads: tap = open(AccountMenuDestination::downloads); break;
        case AccountMenuTarget::joinParty: tap = open(AccountMenuDestination::joinParty); break;
        case AccountMenuTarget::playlists: tap = open(AccountMenuDestination::playlists); break;
        case AccountMenuTarget::support: tap = open(AccountMenuDestination::support); break;
        case AccountMenuTarget::admin: tap = open(AccountMenuDestination::admin); break;
        case AccountMenuTarget::signOut:
            tap = [onSignOut] {
                if (onSignOut)
                    onSignOut();
            };
            break;
        }
        // The rule goes directly above the sign-out tile, wrapped in a widget that gives it
        // margins. Without a sign-out entry no rule is made and `m_divider` is not set here.
        if (entry.target == AccountMenuTarget::signOut) {
            auto* rule = new QWidget;
            auto* ruleBox = new QVBoxLayout(rule);
            ruleBox->setContentsMargins(Spacing::m, Spacing::s, Spacing::m, Spacing::s);
            ruleBox->addWidget(new Divider);
            m_divider = rule;
            column->addWidget(rule);
        }
        auto* tile = new MenuEntryTile(entry.icon, entry.color, entry.title, entry.subtitle, tap, entry.destructive);
        // The list keeps the tile itself for tileTitled, while the column takes the widget
        // returned by staggeredFadeIn. The index counts tiles only, so the first gets 0 whichever
        // header is shown.
        m_tiles << tile;
        column->addWidget(staggeredFadeIn(index++, tile));
    }
    // Comes last, once the header and the tiles are all inside the menu.
    keepTabOrderByReading(this);
}

// Compares the whole title exactly. With equal titles the first tile wins; with no match the
// result is null.
MenuEntryTile* AccountMenu::tileTitled(const QString& title) const
{
    for (MenuEntryTile* tile : m_tiles)
        if (tile->title() == title)
            return tile;
    return nullptr;
}

// ---- AccountMenuPanel ------------------------------------------------------------

AccountMenuPanel::AccountMenuPanel(AccountMenu* menu, bool sheetStyle, QWidget* parent)
    : QWidget(parent)
    , m_menu(menu)
    , m_sheet(sheetStyle)
{
    setObjectName(QStringLiteral("AccountMenuPanel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = transparentScrollArea(this);
    outer->addWidget(m_scroll);

    m_column = new QWidget;
    m_column->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(Spacing::l, Spacing::l, Spacing::l, Spacing::l);
    column->setSpacing(0);
    // Only the sheet form carries a drag handle above the menu.
    if (m_sheet) {
        column->addSpacing(Spacing::xxs);
        column->addWidget(new SheetDragHandle, 0, Qt::AlignHCenter);
        column->addSpacing(Spacing::xl);
    }
    // Adding the menu to the column's layout reparents it, so from here it is deleted together
    // with the panel.
    column->addWidget(menu);
    setTransparentScrollContent(m_scroll, m_column);
    m_column->setAutoFillBackground(false); // setWidget turned it on
}

qreal AccountMenuPanel::radius() const
{
    // The shadow, the blur's clip, the fill and the border all take this radius, so their corners
    // agree.
    return m_sheet ? Radius::sheet : Radius::card;
}

int AccountMenuPanel::heightForWidth(int width) const
{
    // Asks the inner column rather than the scroll area, which gives the height of the full
    // content with its margins. A panel given less than that scrolls.
    return m_column->layout()->totalHeightForWidth(width);
}

QSize AccountMenuPanel::sizeHint() const
{
    const int w = 340;
    return QSize(w, heightForWidth(w));
}

void AccountMenuPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The shadow is set from the panel's rectangle, so it has to be set again at each new size.
    shadowOf(this)->setShadows(QRectF(rect()), radius(), {BoxShadow{blackAt(0.55), QPointF(0, 18), 40}});
}

// The order matters: the blurred backdrop lies lowest, clipped to the rounded shape, then the
// surface colour at 86% lets some of it through, and the border is drawn last so that the fill
// does not cover it.
void AccountMenuPanel::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    const QPainterPath shape = roundedPath(box, radius());
    p.save();
    p.setClipPath(shape);
    Backdrop::paintBlurred(p, this, rect(), kBlurSigma, event->rect());
    p.restore();
    p.fillPath(shape, withAlpha(Palette::surfaceRaised, 0.86));
    strokeRounded(p, box, radius(), whiteAt(0.12), Stroke::hairline);
}

// ---- AccountMenuPopup ------------------------------------------------------------

AccountMenuPopup::AccountMenuPopup(const QRect& anchor, PageBuilder menuPanel)
    : OverlayRoute(std::move(menuPanel))
    , m_anchor(anchor)
{
    fade = true;
    barrierLabel = QStringLiteral("حساب کاربری");
    // The barrier darkens with the route's progress: at t = 0.5 its alpha is 0.125, at t = 1 it is
    // 0.25.
    barrierColor = [](qreal t) { return blackAt(0.25 * t); };
    placement = [this](const QRect& area, QWidget* page) {
        // The geometry is given the area's size but not its position, so the area's corner is
        // added to the result below.
        const AccountMenuPopupGeometry g = accountMenuPopupGeometry(QRectF(m_anchor), QSizeF(area.size()));
        // Kept for shiftAt, which must move the panel toward this same side.
        m_fromLeft = g.growsFromLeft;
        const int w = int(std::lround(g.panel.width()));
        // The page gets its content's height up to the limit: content of 700 with a limit of 500
        // gives 500, and an AccountMenuPanel scrolls the rest.
        const int h = std::min(page->heightForWidth(w), int(g.maxHeight));
        return QRect(area.left() + int(std::lround(g.panel.left())), area.top() + int(std::lround(g.panel.top())), w, h);
    };
}

QPointF AccountMenuPopup::shiftAt(qreal t) const
{
    // The navigator scales about the centre; the shift keeps the top corner
    // on the button's side in place, so the panel grows from it.
    QWidget* p = page();
    // Without a page there is no size to work from, so nothing is shifted.
    if (!p)
        return {};
    // At scale 0.9 a page of 340 by 400 draws in by 17 at each side and by 20 at top and bottom.
    // Growing from the left, the shift is (-17, -20), which brings the top left corner back to its
    // place; from the right it is (17, -20). At scale 1 the shift is zero.
    const qreal lost = 1 - scaleAt(t);
    const qreal dx = p->width() / 2.0 * lost;
    const qreal dy = p->height() / 2.0 * lost;
    return QPointF(m_fromLeft ? -dx : dx, -dy);
}
