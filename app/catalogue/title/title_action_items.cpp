/*
 * Turns a title and the user's state into ordered lists of controls, and runs the action behind
 * any of them. titleActionFlags() reads the stores into a plain struct, and the three list
 * builders work from the title and that struct alone, so they give the same list for the same
 * input. An item carries an action value rather than a callback; the widgets hand that value to
 * runTitleAction(). The lists are snapshots, so a view has to ask for new ones after a state
 * change.
 */
#include "catalogue/title/title_action_items.h"
#include "catalogue/title/title_actions.h"
#include "catalogue/title/title_more_menu.h"
#include "core/base/launch.h"
#include "core/chrome/report_dialog.h"
#include "catalogue/title/watched_snack.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/library_store.h"
#include "core/state/progress_store.h"
#include "core/state/session_store.h"
#include "core/base/digits.h"
#include "kit/tokens/tokens.h"

namespace {
const QColor kGreen = Palette::success;
const QColor kRose = Palette::danger;
const QColor kAmber = Palette::warning;
const QColor kViolet = Palette::violet;
const QColor kBrand = Palette::brandRed;
const QColor kLight = Palette::textPrimary;

TitleActionItem item(TitleAction action, const QString& icon, const QString& label, const QColor& tint,
                     bool active)
{
    return TitleActionItem{action, icon, label, tint, active};
}

// The count replaces the word to save room: 12 gives "۱۲" alone, while 0 or a negative count gives
// the word.
QString compactCount(const QString& word, int count)
{
    return count < 1 ? word : formatPersianDigits(QString::number(count));
}

// The word stays in front of the count: 12 likes give "پسندیدم · ۱۲". The conditional binds more
// weakly than +, so the whole joined text belongs to the second branch.
QString wideCount(const QString& word, int count)
{
    return count < 1 ? word : word + QStringLiteral(" · ") + formatPersianDigits(QString::number(count));
}

const QString kLikeText = QStringLiteral("پسندیدم");
const QString kDislikeText = QStringLiteral("نپسندیدم");
const QString kPlaylistText = QStringLiteral("افزودن به لیست پخش");
const QString kShareText = QStringLiteral("اشتراک\u200Cگذاری");
const QString kTrailerText = QStringLiteral("کپی لینک تریلر");
const QString kAdminText = QStringLiteral("مدیریت");
} // namespace

TitleActionFlags titleActionFlags(const AppState* state, const Title& title)
{
    TitleActionFlags flags;
    // The widgets call this from their constructors too, when there may be no state yet; the
    // default flags then draw every control as off.
    if (!state)
        return flags;
    flags.inMyList = state->library().isInMyList(title);
    flags.liked = hasReaction(*state, Reaction::like, title);
    flags.disliked = hasReaction(*state, Reaction::dislike, title);
    flags.bookmarked = hasReaction(*state, Reaction::bookmark, title);
    flags.alert = state->library().alertFlagFor(title).value_or(false);
    // The pair 0, 0 stands for the title as a whole. runTitleAction() writes the same pair, and
    // the two must agree or the mark would not follow the tap. The builders use this flag only for
    // titles that are not series.
    flags.watched = state->progress().isEpisodeWatched(title, 0, 0);
    // The user is tested first, so isStaff() is not called when nobody is signed in.
    flags.staff = state->session().currentUser() && state->session().currentUser()->isStaff();
    return flags;
}

// The list order is the order on screen. A series gets six items and any other title five, since
// only the alert depends on the title's kind. The last item is never active and has no tint, as it
// opens a sheet instead of holding a state.
QList<TitleActionItem> compactActionItems(const Title& title, const TitleActionFlags& f)
{
    QList<TitleActionItem> items;
    items << item(TitleAction::myList, f.inMyList ? "check" : "add", QStringLiteral("فهرست من"), kLight, f.inMyList);
    items << item(TitleAction::like, f.liked ? "thumb_up" : "thumb_up_outlined", compactCount(kLikeText, title.likes),
                  kGreen, f.liked);
    items << item(TitleAction::dislike, f.disliked ? "thumb_down" : "thumb_down_outlined",
                  compactCount(kDislikeText, title.dislikes), kRose, f.disliked);
    items << item(TitleAction::watchLater, f.bookmarked ? "watch_later" : "watch_later_outlined",
                  QStringLiteral("بعداً"), kAmber, f.bookmarked);
    if (title.isSeries())
        items << item(TitleAction::alert, f.alert ? "notifications_active" : "notifications_none",
                      QStringLiteral("خبرم کن"), kAmber, f.alert);
    items << item(TitleAction::more, "more_horiz", QStringLiteral("بیشتر"), QColor(), false);
    return items;
}

// Without a trailer and staff rights, a series gets three rows (share, playlist, report); a film
// with both gets six.
QList<TitleActionItem> moreMenuItems(const Title& title, const TitleActionFlags& f)
{
    QList<TitleActionItem> items;
    if (!title.isSeries()) {
        // The label names what a tap will do, not the present state: a watched title offers to
        // remove the mark. The wide strip keeps one label and shows the state by icon and
        // selection.
        if (f.watched)
            items << item(TitleAction::watched, "remove_done", QStringLiteral("برداشتن علامت دیده\u200Cشده"),
                          QColor(), true);
        else
            items << item(TitleAction::watched, "check_circle_outline", QStringLiteral("دیده\u200Cام"), QColor(), false);
    }
    items << item(TitleAction::share, "share", kShareText, QColor(), false);
    items << item(TitleAction::playlist, "playlist_add", kPlaylistText, QColor(), false);
    if (!title.trailerUrl.isEmpty())
        items << item(TitleAction::trailer, "movie", kTrailerText, QColor(), false);
    items << item(TitleAction::report, "flag", QStringLiteral("گزارش"), QColor(), false);
    if (f.staff)
        items << item(TitleAction::admin, "admin_panel_settings", kAdminText, QColor(), false);
    return items;
}

// The actions of the "more" sheet appear here directly, so there is no "more" item, and my list is
// not in this list either. TitleActionStrip compares the sequence of actions with its last one: a
// condition that adds or drops an item makes it recreate its pills, while a changed icon, label or
// active state only restyles them.
QList<TitleActionItem> wideActionItems(const Title& title, const TitleActionFlags& f)
{
    QList<TitleActionItem> items;
    if (!title.isSeries())
        items << item(TitleAction::watched, f.watched ? "check_circle" : "check_circle_outline",
                      QStringLiteral("دیده\u200Cام"), kGreen, f.watched);
    items << item(TitleAction::like, f.liked ? "thumb_up" : "thumb_up_outlined", wideCount(kLikeText, title.likes),
                  kGreen, f.liked);
    items << item(TitleAction::dislike, f.disliked ? "thumb_down" : "thumb_down_outlined",
                  wideCount(kDislikeText, title.dislikes), kRose, f.disliked);
    items << item(TitleAction::watchLater, f.bookmarked ? "watch_later" : "watch_later_outlined",
                  QStringLiteral("بعداً می\u200Cبینم"), kAmber, f.bookmarked);
    // TitleActionStrip takes only the action from this item and lets SeriesAlertButton draw
    // itself, so the icon, texts and tint here should be kept equal to that button's.
    if (title.isSeries())
        items << item(TitleAction::alert, f.alert ? "notifications_active" : "notifications_none",
                      f.alert ? QStringLiteral("خبرتان می\u200Cکنیم") : QStringLiteral("خبرم کن"), kAmber, f.alert);
    items << item(TitleAction::playlist, "playlist_add", kPlaylistText, kViolet, false);
    items << item(TitleAction::share, "share", kShareText, kBrand, false);
    if (!title.trailerUrl.isEmpty())
        items << item(TitleAction::trailer, "movie", kTrailerText, kBrand, false);
    items << item(TitleAction::report, "flag", QStringLiteral("گزارش"), kBrand, false);
    if (f.staff)
        items << item(TitleAction::admin, "admin_panel_settings", kAdminText, kAmber, false);
    return items;
}

// Most actions are coroutines started with launchDetached(), so a return from here does not mean
// that the work is done. refresh goes only to the reactions, the "more" sheet and the admin
// editor. The switch has no default, which lets a compiler warn when a new TitleAction has no
// case.
void runTitleAction(QWidget* context, TitleAction action, const Title& title, TitleRefresh refresh)
{
    switch (action) {
    case TitleAction::myList:
        toggleMyListWithSnack(context, title);
        return;
    case TitleAction::like:
        launchDetached(reactToTitle(context, Reaction::like, title, refresh), "Like a title");
        return;
    case TitleAction::dislike:
        launchDetached(reactToTitle(context, Reaction::dislike, title, refresh), "Dislike a title");
        return;
    case TitleAction::watchLater:
        launchDetached(reactToTitle(context, Reaction::bookmark, title, refresh), "Watch a title later");
        return;
    case TitleAction::alert:
        launchDetached(toggleSeriesAlert(context, title), "Series alert");
        return;
    case TitleAction::more:
        openTitleMoreMenu(context, title, refresh);
        return;
    case TitleAction::watched: {
        AppState* state = appStateOf(context);
        // The mark is read again at the tap instead of being taken from the item, and its opposite
        // is written. Without a state it counts as not watched, so the call asks for the mark to
        // be set.
        const bool watched = state && state->progress().isEpisodeWatched(title, 0, 0);
        setWatchedWithSnack(context, title, {EpisodePair{0, 0}}, !watched);
        return;
    }
    case TitleAction::playlist:
        launchDetached(addTitleToPlaylist(context, title), "Add to a playlist");
        return;
    case TitleAction::share:
        launchDetached(shareTitle(context, title), "Share a title");
        return;
    case TitleAction::trailer:
        launchDetached(copyTrailerLink(context, title), "Copy the trailer link");
        return;
    case TitleAction::report:
        launchDetached(reportContent(context, QStringLiteral("title"), title.id), "Report a title");
        return;
    case TitleAction::admin:
        launchDetached(openAdminEditorForTitle(context, title, refresh), "Title editor");
        return;
    }
}

QString titleActionName(TitleAction action)
{
    switch (action) {
    case TitleAction::myList: return QStringLiteral("myList");
    case TitleAction::like: return QStringLiteral("like");
    case TitleAction::dislike: return QStringLiteral("dislike");
    case TitleAction::watchLater: return QStringLiteral("watchLater");
    case TitleAction::alert: return QStringLiteral("alert");
    case TitleAction::more: return QStringLiteral("more");
    case TitleAction::watched: return QStringLiteral("watched");
    case TitleAction::playlist: return QStringLiteral("playlist");
    case TitleAction::share: return QStringLiteral("share");
    case TitleAction::trailer: return QStringLiteral("trailer");
    case TitleAction::report: return QStringLiteral("report");
    case TitleAction::admin: return QStringLiteral("admin");
    }
    // Reached only by a value outside the enum, which gives an empty name.
    return {};
}
