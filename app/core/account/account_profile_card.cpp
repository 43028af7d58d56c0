/*
 * Lays out and paints the user's card by hand in two arrangements. Measuring and real placement
 * run through one function, place(), so the height promised to a parent layout is the height later
 * used. setUser() fills the texts, decides which of them are hidden and then places the children
 * again, because a changed text can alter the height without a resize. The outer card adds its
 * padding around that content and paints a gradient coloured by the user's name.
 */
#include "core/account/account_profile_card.h"

#include "kit/controls/glyph_buttons.h"
#include "core/chrome/account_menu_entries.h"
#include "core/account/account_session.h"
#include "kit/lists/wrap_layout.h"
#include "kit/media/avatar_ring.h"
#include "kit/paint/paint_helpers.h"
#include "kit/controls/pressable.h"
#include "kit/controls/status_chip.h"
#include "kit/controls/surface_panel.h"
#include "kit/text/text_block.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kRowAvatar = 112;
constexpr int kColumnAvatar = 96;
constexpr int kRowAvatarGap = 24;
constexpr int kRowButtonsGap = 16;
constexpr int kColumnGap = 16;
constexpr int kEmailGap = 4;
constexpr int kUsernameGap = 2;
constexpr int kChipGap = 12;
constexpr int kButtonGap = 8;

// Measures at a width of at least 1, since the row layout can leave the texts a width of 0 when
// the avatar and buttons take all the space.
int textHeight(const TextView* view, int width)
{
    return view->heightForWidth(std::max(1, width));
}
} // namespace

// ---- ProfileCardContent ----------------------------------------------------------

ProfileCardContent::ProfileCardContent(std::function<void()> onEdit, std::function<void()> onOpenAvatarMaker,
                                       QWidget* parent)
    : QWidget(parent)
{
    // The height follows the width, as the name may need two lines and the buttons may wrap.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    avatar = new UserAvatar(QString(), kRowAvatar, true);
    avatarButton = new Pressable(this);
    avatarButton->setChild(avatar);
    avatarButton->setPressScale(0.96);
    avatarButton->setToolTip(plainToolTip(QStringLiteral("ساخت شکلک")));
    avatarButton->setAccessibleName(QStringLiteral("ساخت شکلک"));
    // The callback is copied here because the same object is moved into the avatarMaker button
    // further down; this line has to stay before that move.
    avatarButton->setOnTap(onOpenAvatarMaker);

    name = new TextView(QString(), textStyle(24, 900).withHeight(1.3), this);
    name->setMaxLines(2);
    email = new TextView(QString(), textStyle(14, 400, Palette::textSecondary), this);
    email->setMaxLines(1);
    // The e-mail and the user name keep left-to-right order inside a right-to-left page, so the @
    // stays in front of the handle.
    email->setDirection(Qt::LeftToRight);
    username = new TextView(QString(), textStyle(13, 400, Palette::textMuted), this);
    username->setMaxLines(1);
    username->setDirection(Qt::LeftToRight);
    role = new StatusChip(QString(), Tone::neutral, Icon(), this);

    buttons = new QWidget(this);
    buttonsLayout = new WrapLayout(buttons, kButtonGap, kButtonGap);
    edit = makeIconButton(Icon("edit"), QStringLiteral("ویرایش پروفایل"), ButtonVariant::outlined, std::move(onEdit));
    avatarMaker = makeIconButton(Icon("face_retouching_natural"), QStringLiteral("شکلک من"), ButtonVariant::outlined,
                                 std::move(onOpenAvatarMaker));
    buttonsLayout->addWidget(edit);
    buttonsLayout->addWidget(avatarMaker);
}

void ProfileCardContent::setUser(const CurrentUser& user)
{
    const QString shown = user.userDisplayName();
    avatar->setUser(shown, user.userAvatarUrl());
    name->setText(shown);
    const QString mail = user.userEmail();
    email->setText(mail);
    // The line is left out when it is empty or would repeat the name, as for a user whose shown
    // name is the e-mail itself.
    email->setVisible(!mail.isEmpty() && mail != shown);
    const QString handle = user.userUsername();
    username->setText(QStringLiteral("@") + handle);
    // Compared without the @ and with case: the handle "guest" is hidden under the shown name
    // "guest" but stays under "Guest".
    username->setVisible(!handle.isEmpty() && handle != shown);
    const QString r = user.userRole();
    role->setText(roleLabel(r));
    role->setTone(roleTone(r));
    role->setIcon(Icon(roleIconName(r)));
    // If the width stays the same no resize event follows, so the parent is told of the new height
    // and the children are placed right here.
    updateGeometry();
    place(width(), true);
}

int ProfileCardContent::heightForWidth(int width) const
{
    // The cast serves only to share place(); with apply false it moves no child and leaves the row
    // flag as it was.
    return const_cast<ProfileCardContent*>(this)->place(width, false);
}

QSize ProfileCardContent::sizeHint() const
{
    // Without a width yet, 700 is assumed, which is measured as the row layout.
    const int w = width() > 0 ? width() : 700;
    return {w, heightForWidth(w)};
}

void ProfileCardContent::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place(width(), true);
}

// Returns the height needed at this width, and with apply set also moves the children there. Any
// change to a gap or size must reach both uses, or the parent reserves a height that the children
// don't fill.
int ProfileCardContent::place(int width, bool apply)
{
    const bool useRow = profileCardUsesRow(width);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // A box given from the start edge, turned into widget coordinates.
    auto put = [&](QWidget* w, int x, int y, int bw, int bh) {
        // Right to left, the box is mirrored: at a width of 700 the avatar, 112 wide at x 0, lands
        // at 700 - 0 - 112 = 588.
        if (apply)
            w->setGeometry(rtl ? width - x - bw : x, y, bw, bh);
    };
    const QSize chip = role->sizeHint();
    const int avatarSize = useRow ? kRowAvatar : kColumnAvatar;

    // The text column at `textWidth`, from `top`, each text aligned by `align`.
    auto textsHeight = [&](int textWidth) {
        // Must add up the same parts as placeTexts below. With a name of 31, e-mail 20, user name
        // 18 and chip 28 it gives 31 + 4 + 20 + 2 + 18 + 12 + 28 = 115; with both optional lines
        // hidden, 31 + 12 + 28 = 71.
        int h = textHeight(name, textWidth);
        // isHidden() tells what setUser() chose even while the card itself is not on screen;
        // isVisible() would be false then and the line would be left out of the height.
        if (!email->isHidden())
            h += kEmailGap + textHeight(email, textWidth);
        if (!username->isHidden())
            h += kUsernameGap + textHeight(username, textWidth);
        return h + kChipGap + chip.height();
    };
    auto placeTexts = [&](int x, int top, int textWidth, bool centred) {
        int y = top;
        const int nh = textHeight(name, textWidth);
        put(name, x, y, textWidth, nh);
        y += nh;
        if (!email->isHidden()) {
            y += kEmailGap;
            const int eh = textHeight(email, textWidth);
            put(email, x, y, textWidth, eh);
            y += eh;
        }
        if (!username->isHidden()) {
            y += kUsernameGap;
            const int uh = textHeight(username, textWidth);
            put(username, x, y, textWidth, uh);
            y += uh;
        }
        y += kChipGap;
        // A chip wider than the column is cut to the column's width, so centring can't give it a
        // negative offset.
        const int cw = std::min(chip.width(), textWidth);
        put(role, centred ? x + (textWidth - cw) / 2 : x, y, cw, chip.height());
    };

    // These steps alter the children and are skipped when measuring. The heights below therefore
    // come from the constants and not from the avatar's present size.
    if (apply) {
        row = useRow;
        avatar->setAvatarSize(avatarSize);
        avatarButton->setRingRadius(avatarSize / 2.0);
        const TextAlign align = useRow ? startAlignFor(layoutDirection()) : TextAlign::center;
        for (TextView* t : {name, email, username})
            t->setAlign(align);
        buttonsLayout->setLineAlignment(WrapLayout::LineAlignment::center);
    }

    if (useRow) {
        // The buttons get their natural width first and the texts take what is left: at 700 with
        // 240 of buttons, 700 - 112 - 24 - 16 - 240 = 308. The buttons then start at 460 and end
        // exactly at 700.
        const int buttonsWidth = buttonsLayout->naturalWidth();
        const int buttonsHeight = buttonsLayout->heightForWidth(buttonsWidth);
        const int textWidth = std::max(0, width - kRowAvatar - kRowAvatarGap - kRowButtonsGap - buttonsWidth);
        const int texts = textsHeight(textWidth);
        // The tallest of the three sets the height and the others are centred in it; texts of 90
        // beside the avatar of 112 start at (112 - 90) / 2 = 11.
        const int height = std::max({kRowAvatar, texts, buttonsHeight});
        put(avatarButton, 0, (height - kRowAvatar) / 2, kRowAvatar, kRowAvatar);
        placeTexts(kRowAvatar + kRowAvatarGap, (height - texts) / 2, textWidth, false);
        put(buttons, kRowAvatar + kRowAvatarGap + textWidth + kRowButtonsGap, (height - buttonsHeight) / 2,
            buttonsWidth, buttonsHeight);
        return height;
    }

    int y = 0;
    put(avatarButton, (width - kColumnAvatar) / 2, y, kColumnAvatar, kColumnAvatar);
    y += kColumnAvatar + kColumnGap;
    const int texts = textsHeight(width);
    placeTexts(0, y, width, true);
    y += texts + kColumnGap;
    // Over the full width the buttons may wrap, so their height is asked for this width and not
    // for the natural one.
    const int buttonsHeight = buttonsLayout->heightForWidth(width);
    put(buttons, 0, y, width, buttonsHeight);
    return y + buttonsHeight;
}

// ---- ProfileCard ----------------------------------------------------------------

ProfileCard::ProfileCard(const CurrentUser& user, std::function<void()> onEdit, std::function<void()> onOpenAvatarMaker,
                         QWidget* parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_content = new ProfileCardContent(std::move(onEdit), std::move(onOpenAvatarMaker));
    m_panel = new SurfacePanel(m_content, QMargins(kPadding, kPadding, kPadding, kPadding), kRadius);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_panel);
    setUser(user);
}

void ProfileCard::setUser(const CurrentUser& user)
{
    // paintEvent() takes the gradient's colour from this copy, hence the update() below.
    m_user = user;
    m_content->setUser(user);
    updateGeometry();
    update();
}

UserAvatar* ProfileCard::avatar() const { return m_content->avatar; }
Pressable* ProfileCard::avatarButton() const { return m_content->avatarButton; }
TextView* ProfileCard::nameView() const { return m_content->name; }
// Hidden lines keep their widgets, so null here means "not shown" and can change with the next
// setUser().
TextView* ProfileCard::emailView() const { return m_content->email->isHidden() ? nullptr : m_content->email; }
TextView* ProfileCard::usernameView() const { return m_content->username->isHidden() ? nullptr : m_content->username; }
StatusChip* ProfileCard::roleChip() const { return m_content->role; }
QPushButton* ProfileCard::editButton() const { return m_content->edit; }
QPushButton* ProfileCard::avatarMakerButton() const { return m_content->avatarMaker; }
// The layout last applied, not the one last measured.
bool ProfileCard::usesRow() const { return m_content->row; }

int ProfileCard::heightForWidth(int width) const
{
    // The content sees the width without the padding, so the row starts at a card width of 568:
    // 568 - 48 = 520, while 567 gives 519 and the column.
    return m_content->heightForWidth(std::max(0, width - 2 * kPadding)) + 2 * kPadding;
}

QSize ProfileCard::sizeHint() const
{
    const int w = width() > 0 ? width() : 760;
    return {w, heightForWidth(w)};
}

void ProfileCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // From the top-start corner to the bottom-end corner.
    QLinearGradient g(rtl ? box.topRight() : box.topLeft(), rtl ? box.bottomLeft() : box.bottomRight());
    // The strongest tint sits at the start corner and fades out at the opposite one; the same name
    // gives the same tint.
    g.setColorAt(0, withAlpha(colorForText(m_user.userDisplayName().trimmed()), 0.28));
    g.setColorAt(0.5, withAlpha(Palette::violet, 0.10));
    g.setColorAt(1, QColor(Qt::transparent));
    fillRounded(p, box, kRadius, g);
}
