/*
 * Supplies the account menu's content and geometry as plain functions that depend on their
 * arguments alone and touch no widgets.
 */
#include "core/chrome/account_menu_entries.h"
#include "kit/text/persian.h"

#include <algorithm>

// The list grows in steps: three entries for everyone, then support for a user, admin for staff
// only, and sign-out last. So there are three entries without a user, five with one and six for
// staff.
QList<AccountMenuEntry> accountMenuEntries(const std::optional<CurrentUser>& user)
{
    QList<AccountMenuEntry> entries{
        {AccountMenuTarget::downloads, Icon("download_rounded"), Palette::brandRed,
         QStringLiteral("دانلود‌ها"), QStringLiteral("فایل‌های دانلودشده و صف دانلود")},
        {AccountMenuTarget::joinParty, Icon("groups_rounded"), Palette::orange,
         QStringLiteral("پیوستن به دورهمی"), QStringLiteral("با کد یا لینک دعوت دوستان هم‌زمان ببینید")},
        {AccountMenuTarget::playlists, Icon("playlist_play_rounded"), Palette::violet,
         QStringLiteral("لیست‌های پخش"), QStringLiteral("مجموعه‌هایی که ساخته‌اید یا دنبال می‌کنید")},
    };
    if (!user)
        return entries;
    entries.append({AccountMenuTarget::support, Icon("support_agent_rounded"), Palette::teal,
                    QStringLiteral("پشتیبانی"), QStringLiteral("پرسش یا مشکلی دارید؟ با ما در میان بگذارید")});
    if (user->isStaff())
        entries.append({AccountMenuTarget::admin, Icon("admin_panel_settings_rounded"), Palette::warning,
                        QStringLiteral("مدیریت"), QStringLiteral("پنل مدیریت محتوا و کاربران")});
    entries.append({AccountMenuTarget::signOut, logoutIcon(), Palette::danger, QStringLiteral("خروج از حساب"),
                    QStringLiteral("پایان نشست روی این دستگاه"), true});
    return entries;
}

QString roleLabel(const QString& role)
{
    if (role == QLatin1String("admin"))
        return QStringLiteral("مدیر");
    if (role == QLatin1String("moderator"))
        return QStringLiteral("ناظر");
    if (role == QLatin1String("support"))
        return QStringLiteral("پشتیبان");
    if (role == QLatin1String("user"))
        return QStringLiteral("کاربر");
    // A role not matched above is shown through isolateLtr() instead of as the bare string.
    return isolateLtr(role);
}

Tone roleTone(const QString& role)
{
    if (role == QLatin1String("admin"))
        return Tone::accent;
    if (role == QLatin1String("moderator"))
        return Tone::info;
    return Tone::neutral;
}

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. The admin label differs from the one roleLabel() gives.
const std::vector<std::pair<QString, QString>>& roleLabels()
{
    static const std::vector<std::pair<QString, QString>> labels{
        {QStringLiteral("user"), QStringLiteral("کاربر")},
        {QStringLiteral("moderator"), QStringLiteral("ناظر")},
        {QStringLiteral("admin"), QStringLiteral("مدیریت")},
    };
    return labels;
}

QString roleIcon(const QString& role)
{
    if (role == QLatin1String("admin"))
        return QStringLiteral("shield");
    if (role == QLatin1String("moderator"))
        return QStringLiteral("gavel");
    return QStringLiteral("person");
}

// In a 1200 x 800 window, a button spanning x 1100 to 1142 with its bottom at 50 lies in the right
// half. The panel is 340 wide, its right edge stays 58 from the window's, so left is 1200 - 58 -
// 340 = 802. Its top is 60 and its height 800 - 60 - 16 = 724.
AccountMenuPopupGeometry accountMenuPopupGeometry(const QRectF& r, const QSizeF& windowSize)
{
    constexpr qreal kMaxWidth = 340;
    constexpr qreal kEdge = 8;
    constexpr qreal kGapBelow = 10;
    constexpr qreal kBottomRoom = 16;
    constexpr qreal kMinHeight = 200;
    const qreal W = windowSize.width();
    const qreal H = windowSize.height();
    AccountMenuPopupGeometry g;
    // Below a window width of 356 the panel shrinks to the window less 8 on each side.
    const qreal w = std::min(W - 2 * kEdge, kMaxWidth);
    const qreal top = r.bottom() + kGapBelow;
    const qreal hi = std::max(kEdge, W - w - kEdge); // keeps clamp's bounds ordered in tiny windows
    qreal left = 0;
    if (r.center().x() < W / 2) {
        left = std::clamp(r.left(), kEdge, hi);
        g.growsFromLeft = true;
    } else {
        const qreal fromRight = std::clamp(W - r.right(), kEdge, hi);
        left = W - fromRight - w;
        g.growsFromLeft = false;
    }
    // The height never drops below 200: with a window height of 250 and top at 60, 174 would
    // remain and 200 is used.
    g.maxHeight = std::max(H - top - kBottomRoom, kMinHeight);
    g.panel = QRectF(left, top, w, g.maxHeight);
    return g;
}
