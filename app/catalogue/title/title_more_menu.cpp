/*
 * Shows a title's further actions as tiles in a bottom sheet and runs the chosen one on the page.
 * The list is worked out once, when the sheet is opened, and a tapped tile passes its action back
 * through onChoose to runTitleAction.
 */
#include "catalogue/title/title_more_menu.h"
#include "core/base/launch.h"
#include "core/state/app_state_scope.h"
#include "kit/layers/bottom_sheet.h"
#include "kit/lists/list_tile.h"
#include "kit/tokens/tokens.h"

#include <QPointer>
#include <QVBoxLayout>

TitleMoreMenu::TitleMoreMenu(const QList<TitleActionItem>& items, std::function<void(TitleAction)> onChoose,
                             QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TitleMoreMenu"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Spacing::xs, 0, Spacing::xs, Spacing::m);
    column->setSpacing(Spacing::xs);
    for (const TitleActionItem& item : items) {
        const TitleAction action = item.action;
        ListTile* row = nullptr;
        row = new ListTile(Icon(item.icon), item.label, QString(), [this, action, onChoose] {
            // The sheet is closed before the action runs, so the action starts from the page and
            // not from a menu on its way out.
            closeRouteOf(this);
            if (onChoose)
                onChoose(action);
        }, Palette::textSecondary, false, this);
        column->addWidget(row);
        m_rows << row;
    }
}

void openTitleMoreMenu(QWidget* context, const Title& title, TitleRefresh refresh)
{
    const QList<TitleActionItem> items = moreMenuItems(title, titleActionFlags(appStateOf(context), title));
    // The page may be destroyed while the sheet is open; the pointer is then null and a choice
    // does nothing.
    QPointer<QWidget> page(context);
    auto onChoose = [page, title, refresh](TitleAction action) {
        if (page)
            runTitleAction(page, action, title, refresh);
    };
    BottomSheetOptions options;
    options.barrierLabel = QStringLiteral("بیشتر");
    // Captures copies, because the sheet is launched detached and this function returns without
    // waiting for it.
    auto build = [items, onChoose]() -> QWidget* { return new BottomSheetPanel(new TitleMoreMenu(items, onChoose)); };
    launchDetached(showBottomSheet(context, build, options).then([](RouteResult) {}), "Title more menu");
}
