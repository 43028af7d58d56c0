#include "admin/title_editor/title_editor_actions.h"

#include "admin/kit/admin_actions.h"
#include "admin/kit/admin_parts.h"
#include "admin/kit/json_details.h"
#include "admin/picker/title_picker.h"
#include "admin/title_editor/title_editor_model.h"
#include "core/base/api_error.h"
#include "core/models/models_json.h"
#include "core/service/admin_api.h"
#include "core/state/app_state.h"
#include "core/state/title_cache.h"
#include "kit/controls/chip_button.h"
#include "kit/controls/primary_button.h"
#include "kit/forms/form_dialog.h"
#include "kit/layers/confirm_dialog.h"
#include "kit/layers/dialog_route.h"
#include "kit/layers/navigator.h"
#include "kit/layers/run_with_snack.h"
#include "kit/lists/wrap_layout.h"
#include "kit/style/transparent_scroll.h"
#include "kit/text/persian.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>
#include <stdexcept>

namespace {
AdminApi adminApiOf(QWidget* context)
{
    AppState* state = appStateOf(context);
    if (!state)
        throw std::runtime_error("The title editor has no app state");
    return AdminApi(state->apiClient());
}

AdminAction sending(QWidget* context, ServiceRequest request)
{
    const AdminApi api = adminApiOf(context);
    return [api, request]() -> QCoro::Task<Json> { return api.send(request); };
}

// Closes the editor's route on the navigator taken before the request.
void closeEditor(const QPointer<Navigator>& navigator, const QPointer<Route>& route)
{
    if (navigator && route)
        navigator->removeRoute(route);
}

// Empties the title cache, then closes the editor.
void finishRemoval(const QPointer<AppState>& state, const QPointer<Navigator>& navigator, const QPointer<Route>& route)
{
    if (state)
        state->titleCache().clearTitleCache();
    closeEditor(navigator, route);
}

constexpr qreal kGenresDialogWidth = 520;
} // namespace

QCoro::Task<> editTitleFields(QWidget* context, QString titleId, Json adminRecord, EditorReload reload)
{
    const AdminApi api = adminApiOf(context);
    auto submit = [api, titleId, adminRecord](Json values) -> QCoro::Task<> {
        if (std::optional<ServiceRequest> request = editTitleRequest(titleId, adminRecord, values))
            co_await api.send(*request);
    };
    const QPointer<QWidget> page(context);
    const bool saved = co_await showFormDialog(context, editTitleFieldList(adminRecord), submit,
                                               QStringLiteral("ویرایش عنوان"), QStringLiteral("ذخیره"), true);
    if (saved && page && reload)
        reload();
}

QWidget* buildGenreChoiceBody(const std::vector<Json>& genres, std::shared_ptr<Json> selection)
{
    auto* content = new QWidget;
    auto* wrap = new WrapLayout(content, 8, 8);
    QStringList names;
    for (const Json& g : genres)
        names << idText(memberOf(g, "name"));
    auto chips = std::make_shared<std::vector<std::pair<QPointer<ChipButton>, Json>>>();
    auto refresh = [chips, selection] {
        for (auto& [chip, id] : *chips)
            if (chip)
                chip->setSelected(std::find(selection->begin(), selection->end(), id) != selection->end());
    };
    for (size_t i = 0; i < genres.size(); ++i) {
        const Json id = memberOf(genres[i], "id");
        auto* chip = new ChipButton(Icon(), genreChipLabel(names[int(i)], names), [selection, id, refresh] {
            *selection = toggledGenre(*selection, id);
            refresh();
        });
        chip->setObjectName(QStringLiteral("genreChip"));
        chips->emplace_back(chip, id);
        wrap->addWidget(chip);
    }
    refresh();
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTransparentScrollContent(area, content);
    return area;
}

QCoro::Task<> chooseTitleGenres(QWidget* context, QString titleId, Json publicRecord, EditorReload reload)
{
    const QPointer<QWidget> page(context);
    const AdminApi api = adminApiOf(context);
    auto genres = std::make_shared<std::vector<Json>>();
    const bool loaded = co_await runWithSnack(
        context,
        [api, genres]() -> QCoro::Task<> {
            const Json reply = co_await api.send(AdminTitleRequests::genres());
            *genres = objectsOf(reply, "items");
        },
        std::nullopt);
    if (!loaded || !isScreenOpen(page))
        co_return;
    auto selection = std::make_shared<Json>(genreIdsOf(publicRecord));
    const RouteResult result = co_await showAppDialog(context, [genres, selection]() -> QWidget* {
        auto* cancel = new QPushButton(QStringLiteral("انصراف"));
        cancel->setObjectName(QStringLiteral("cancel"));
        auto* save = new PrimaryButton(QStringLiteral("ذخیره"));
        auto* card = new AdminDialog(QStringLiteral("ژانر‌ها"), buildGenreChoiceBody(*genres, selection), {cancel, save},
                                     Icon("category"), Palette::violet, kGenresDialogWidth);
        QObject::connect(cancel, &QPushButton::clicked, card, [card] { popFalse(card); });
        save->setOnTap([card] { popTrue(card); });
        return card;
    });
    if (!isTrueResult(result) || !isScreenOpen(page))
        co_return;
    co_await runActionAndRefresh(context, reload, sending(context, AdminTitleRequests::setTitleGenres(titleId, *selection)));
}

QCoro::Task<> setTitleVisible(QWidget* context, QString titleId, bool visible, EditorReload reload)
{
    co_await runActionAndRefresh(context, reload, sending(context, AdminTitleRequests::setTitleVisible(titleId, visible)),
                                 visible ? QStringLiteral("عنوان نمایش داده می\u200Cشود") : QStringLiteral("عنوان پنهان شد"));
}

QCoro::Task<> unlockTitleField(QWidget* context, QString titleId, Json adminRecord, EditorReload reload)
{
    const AdminApi api = adminApiOf(context);
    auto submit = [api, titleId](Json values) -> QCoro::Task<> {
        co_await api.send(unlockTitleRequest(titleId, values));
    };
    const QPointer<QWidget> page(context);
    const bool done = co_await showFormDialog(context, unlockFieldList(adminRecord), submit,
                                              QStringLiteral("باز کردن قفل فیلد"), QStringLiteral("باز کردن قفل"));
    if (done && page && reload)
        reload();
}

QCoro::Task<> showTitleMerges(QWidget* context, QString titleId)
{
    const AdminApi api = adminApiOf(context);
    co_await fetchAndShowJson(context, QStringLiteral("تاریخچهٔ ادغام"),
                              [api, titleId]() { return api.send(AdminTitleRequests::titleMerges(titleId)); });
}

QCoro::Task<> mergeTitleInto(QWidget* context, QString titleId)
{
    const QPointer<QWidget> page(context);
    const std::optional<Title> target = co_await pickTitle(context);
    if (!target || !isScreenOpen(page))
        co_return;
    const bool confirmed = co_await confirmDialog(
        context, QStringLiteral("در «") + isolateText(target->titleEn) + QStringLiteral("» ادغام شود؟"),
        QStringLiteral("این عنوان در دیگری حل می\u200Cشود و دیگر قابل جداسازی نیست."), QStringLiteral("ادغام"));
    if (!confirmed || !isScreenOpen(page))
        co_return;
    const QPointer<Navigator> navigator(Navigator::of(context));
    const QPointer<Route> route(navigator ? navigator->routeOf(context) : nullptr);
    const QPointer<AppState> state(appStateOf(context));
    const AdminApi api = adminApiOf(context);
    const ServiceRequest request = AdminTitleRequests::mergeTitleInto(titleId, target->id);
    const bool ok = co_await runWithSnack(context, [api, request]() { return api.send(request); },
                                          QStringLiteral("ادغام شد"));
    if (ok)
        finishRemoval(state, navigator, route);
}

QCoro::Task<> deleteTitle(QWidget* context, QString titleId)
{
    const QPointer<QWidget> page(context);
    const bool confirmed = co_await confirmDialog(context, QStringLiteral("این عنوان حذف شود؟"));
    if (!confirmed || !isScreenOpen(page))
        co_return;
    const QPointer<Navigator> navigator(Navigator::of(context));
    const QPointer<Route> route(navigator ? navigator->routeOf(context) : nullptr);
    const QPointer<AppState> state(appStateOf(context));
    const AdminApi api = adminApiOf(context);
    const ServiceRequest request = AdminTitleRequests::deleteTitle(titleId);
    const bool ok = co_await runWithSnack(context, [api, request]() { return api.send(request); }, kAdminDeletedText);
    if (ok)
        finishRemoval(state, navigator, route);
}
