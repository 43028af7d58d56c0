/*
 * Either copies a title's link or pushes its page, loading the details first when the name is
 * missing. The coroutine can be suspended at each co_await while the calling screen closes, so the
 * screen is held in a QPointer and checked before going on.
 */
#include "catalogue/title/open_title_page.h"
#include "catalogue/title/title_screen.h"
#include "core/chrome/title_details.h"
#include "kit/layers/copy_or_show.h"
#include "kit/layers/dialog_route.h"
#include "kit/layers/navigator.h"
#include "kit/layers/sheet_route.h"
#include "kit/layers/snack_bar.h"

#include <QPointer>

const QString kLinkCopiedText = QStringLiteral("لینک کپی شد");

QCoro::Task<> openTitlePage(QWidget* context, Title title, std::optional<PosterHeroSpec> hero)
{
    const QPointer<QWidget> screen(context);
    if (!context)
        co_return;
    // A link that is present but empty also ends here, so such a title never opens a page.
    if (title.ctaLink) {
        const QString link = *title.ctaLink;
        if (link.isEmpty())
            co_return;
        const bool copied = co_await copyOrShow(context, link);
        if (copied && isScreenOpen(screen))
            showAppSnackBar(screen, kLinkCopiedText);
        co_return;
    }
    // A title with its name opens at once; the page loads what it lacks.
    Title shown = titleDetailsAtHand(context, title).value_or(title);
    if (shown.titleEn.isEmpty()) {
        const std::optional<Title> loaded =
            co_await loadTitleDetailsWithOverlay(context, title, TitleScreen::kLoadFailedText);
        if (!loaded || !isScreenOpen(screen))
            co_return;
        shown = *loaded;
    }
    Navigator* navigator = Navigator::of(screen);
    if (!navigator)
        co_return;
    // The title and hero are captured by value, so the page builder does not depend on this
    // coroutine's frame.
    Route* route = navigator->pushRoute(
        std::make_unique<SheetRoute>([shown, hero]() -> QWidget* { return new TitleScreen(shown, hero); }));
    if (route && hero)
        startHeroFlights(route, *hero);
}
