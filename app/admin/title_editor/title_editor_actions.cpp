/*
 * Carries out the staff's actions on one title, each as a coroutine. The usual path reads the id
 * and records from the editor, asks through a form or dialog, sends a request through AdminApi and
 * reloads the page. Merging and deleting end the title, so endTitle clears the title cache and
 * closes the editor's route instead. The page may close during any wait: ids, requests and the API
 * object are therefore taken beforehand, and code that needs the page afterwards checks it again.
 */
#include "admin/title_editor/title_editor_actions.h"

#include "admin/kit/admin_actions.h"
#include "admin/kit/admin_parts.h"
#include "admin/kit/json_details.h"
#include "admin/picker/title_picker.h"
#include "admin/title_editor/admin_title_editor.h"
#include "admin/title_editor/title_editor_model.h"
#include "core/base/api_error.h"
#include "core/base/launch.h"
#include "core/models/models_json.h"
#include "core/service/admin_api.h"
#include "core/service/api_client_scope.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/title_cache.h"
#include "kit/controls/chip_button.h"
#include "kit/controls/primary_button.h"
#include "kit/forms/form_dialog.h"
#include "kit/layers/confirm_dialog.h"
#include "kit/layers/dialog_route.h"
#include "kit/layers/navigator.h"
#include "kit/layers/run_with_snack.h"
#include "kit/lists/wrap_layout.h"
#include "kit/style/app_theme.h"
#include "kit/text/persian.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <stdexcept>

namespace {
AdminApi adminApiOf(QWidget* context)
{
    ApiClient* client = apiClientOf(context);
    // The callers run inside coroutines, so this exception ends up in their task.
    if (!client)
        throw std::runtime_error("The title editor has no service client");
    return AdminApi(*client);
}

AdminAction sending(QWidget* context, ServiceRequest request)
{
    // The client is looked up now, not when the action runs. The returned action owns copies of
    // the API object and the request and no longer needs the context widget; nothing is sent until
    // it is called.
    const AdminApi api = adminApiOf(context);
    return [api, request]() -> QCoro::Task<Json> { return api.send(request); };
}

// The editor's reload, for as long as the page lives.
std::function<void()> reloadOf(AdminTitleEditor* editor)
{
    const QPointer<AdminTitleEditor> page(editor);
    return [page] {
        if (page)
            page->reload();
    };
}

// The latest admin and public records of the page (empty before the first load).
Json adminRecordOf(const AdminTitleEditor* editor)
{
    // Returned by value, so an action that waits keeps the record it started with even if the page
    // reloads meanwhile.
    return editor->records() ? editor->records()->first : Json::object();
}
Json publicRecordOf(const AdminTitleEditor* editor)
{
    return editor->records() ? editor->records()->second : Json::object();
}

// Empties the title cache, then closes the editor's route on the navigator
// taken before the request.
void finishRemoval(const QPointer<AppState>& state, const QPointer<Navigator>& navigator, const QPointer<Route>& route)
{
    // The cache goes first, so whatever is uncovered by closing the route cannot find the ended
    // title there.
    if (state)
        state->titleCache().clearTitleCache();
    // Either pointer may have become null during the request, for instance when the user has
    // already left the page.
    if (navigator && route)
        navigator->removeRoute(route);
}

// Runs a request that ends the title (merge, delete) with a snack; on success the editor closes.
QCoro::Task<> endTitle(AdminTitleEditor* editor, ServiceRequest request, QString successText)
{
    // All of this is looked up before the wait because the editor may be destroyed during it;
    // afterwards only the weak pointers are used. If the request fails, the cache and the route
    // stay as they are.
    const QPointer<Navigator> navigator(Navigator::of(editor));
    const QPointer<Route> route(navigator ? navigator->routeOf(editor) : nullptr);
    const QPointer<AppState> state(appStateOf(editor));
    const AdminApi api = adminApiOf(editor);
    const bool ok = co_await runWithSnack(editor, [api, request]() { return api.send(request); }, successText);
    if (ok)
        finishRemoval(state, navigator, route);
}

// A form of the editor: its submit sends what `requestFor` makes of the values
// (nothing when it makes none); once submitted, while the page is open, it reloads.
QCoro::Task<> editorForm(AdminTitleEditor* editor, std::vector<Field> fields,
                         std::function<std::optional<ServiceRequest>(const Json& values)> requestFor, QString title,
                         QString submitText = QStringLiteral("ذخیره"), bool keepEmpty = false)
{
    const QPointer<AdminTitleEditor> page(editor);
    const AdminApi api = adminApiOf(editor);
    auto submit = [api, requestFor](Json values) -> QCoro::Task<> {
        // Without a request submit still finishes normally, so a form with nothing to send is
        // handled like one that was sent.
        if (std::optional<ServiceRequest> request = requestFor(values))
            co_await api.send(*request);
    };
    const bool done = co_await showFormDialog(editor, std::move(fields), submit, title, submitText, keepEmpty);
    // The page is checked before it is used, since it can close while the form is open.
    if (done && isScreenOpen(QPointer<QWidget>(page.data())))
        page->reload();
}

constexpr qreal kGenresDialogWidth = 520;
} // namespace

std::function<void()> onEditor(AdminTitleEditor* editor, std::function<QCoro::Task<>(AdminTitleEditor*)> action,
                               const char* what)
{
    // Turns an action on the page into a plain click callback. The coroutine is created at the
    // click, and only if the page still exists; the label is kept as a bare pointer, so it should
    // be a string literal.
    const QPointer<AdminTitleEditor> page(editor);
    return [page, action = std::move(action), what] {
        if (page)
            launchDetached(action(page), what);
    };
}

QCoro::Task<> editTitleFields(AdminTitleEditor* editor)
{
    const QString id = editor->titleId();
    // One snapshot fills the form and later goes to editTitleRequest with the submitted values, so
    // both work from the same record even if the page reloads in between.
    const Json admin = adminRecordOf(editor);
    co_await editorForm(
        editor, editTitleFieldList(admin), [id, admin](const Json& values) { return editTitleRequest(id, admin, values); },
        QStringLiteral("ویرایش عنوان"), QStringLiteral("ذخیره"), true);
}

// The selection is shared with the caller: taps change it in place, and the caller reads the
// result after the dialog has closed.
QWidget* buildGenreChoiceBody(const std::vector<Json>& genres, std::shared_ptr<Json> selection)
{
    auto* content = new QWidget;
    auto* wrap = new WrapLayout(content, 8, 8);
    // Collected before any chip is made, because a label is worked out from its own name and the
    // complete list of names.
    QStringList names;
    for (const Json& g : genres)
        names << idText(memberOf(g, "name"));
    // Shared because refresh is copied into the chips' handlers while this list is still being
    // filled; through the pointer every copy sees the final list. The chips are held weakly, so
    // the handlers do not keep pointers to destroyed ones.
    auto chips = std::make_shared<std::vector<std::pair<QPointer<ChipButton>, Json>>>();
    // A chosen genre reads at a glance: the accent tint and a check.
    auto refresh = [chips, selection] {
        for (auto& [chip, id] : *chips) {
            if (!chip)
                continue;
            // Ids are compared as JSON values, so the number 3 does not match the text "3".
            const bool chosen = std::find(selection->begin(), selection->end(), id) != selection->end();
            // All three properties are set on every pass, so a chip that is no longer chosen also
            // loses its tint and its check.
            chip->setSelected(chosen);
            chip->setTint(chosen ? Palette::brandRed : QColor());
            chip->setIcon(chosen ? Icon("check_rounded") : Icon());
        }
    };
    for (size_t i = 0; i < genres.size(); ++i) {
        const Json id = memberOf(genres[i], "id");
        // A tap replaces the whole selection with the toggled one, then restyles all chips from
        // it.
        auto* chip = new ChipButton(Icon(), genreChipLabel(names[int(i)], names), [selection, id, refresh] {
            *selection = toggledGenre(*selection, id);
            refresh();
        });
        chip->setObjectName(QStringLiteral("genreChip"));
        chips->emplace_back(chip, id);
        wrap->addWidget(chip);
    }
    // Gives the chips their first look, once they are all in the list.
    refresh();
    // As tall as its wrapped rows: the dialog grows with them and scrolls
    // only past its largest height.
    return new FormBody(content);
}

QCoro::Task<> chooseTitleGenres(AdminTitleEditor* editor)
{
    const QPointer<QWidget> page(editor);
    const AdminApi api = adminApiOf(editor);
    // Shared between the request that fills it and the dialog builder that reads it later.
    auto genres = std::make_shared<std::vector<Json>>();
    const bool loaded = co_await runWithSnack(
        editor,
        [api, genres]() -> QCoro::Task<> {
            const Json reply = co_await api.send(AdminTitleRequests::genres());
            *genres = objectsOf(reply, "items");
        },
        std::nullopt);
    // Stops when the genres could not be loaded or the page closed during the request.
    if (!loaded || !isScreenOpen(page))
        co_return;
    // Read after the genres have arrived, so the preselected chips match the page's latest public
    // record.
    auto selection = std::make_shared<Json>(genreIdsOf(publicRecordOf(editor)));
    const RouteResult result = co_await showAppDialog(editor, [genres, selection]() -> QWidget* {
        auto* cancel = new QPushButton(QStringLiteral("انصراف"));
        cancel->setObjectName(QStringLiteral("cancel"));
        setButtonVariant(cancel, ButtonVariant::text);
        auto* save = new PrimaryButton(QStringLiteral("ذخیره"));
        auto* card = new AdminDialog(QStringLiteral("ژانر‌ها"), buildGenreChoiceBody(*genres, selection), {cancel, save},
                                     Icon("category"), Palette::violet, kGenresDialogWidth);
        // With the card as context, the connection ends when the card is destroyed.
        QObject::connect(cancel, &QPushButton::clicked, card, [card] { popFalse(card); });
        save->setOnTap([card] { popTrue(card); });
        return card;
    });
    // Only the save button gives a true result; cancelling leaves the title untouched, whatever
    // was tapped in the dialog.
    if (!isTrueResult(result) || !isScreenOpen(page))
        co_return;
    // The request carries the complete list of chosen ids, not the difference from the earlier
    // one.
    co_await runActionAndRefresh(editor, reloadOf(editor),
                                 sending(editor, AdminTitleRequests::setTitleGenres(editor->titleId(), *selection)));
}

QCoro::Task<> setTitleVisible(AdminTitleEditor* editor, bool visible)
{
    // No question comes first, so the editor is read without a second check. The success text
    // follows the requested state, not the service's reply.
    co_await runActionAndRefresh(editor, reloadOf(editor),
                                 sending(editor, AdminTitleRequests::setTitleVisible(editor->titleId(), visible)),
                                 visible ? QStringLiteral("عنوان نمایش داده می\u200Cشود") : QStringLiteral("عنوان پنهان شد"));
}

QCoro::Task<> unlockTitleField(AdminTitleEditor* editor)
{
    // Copied here because the request is made when the form is submitted, possibly after the page
    // has closed.
    const QString id = editor->titleId();
    co_await editorForm(
        editor, unlockFieldList(adminRecordOf(editor)),
        [id](const Json& values) -> std::optional<ServiceRequest> { return unlockTitleRequest(id, values); },
        QStringLiteral("باز کردن قفل فیلد"), QStringLiteral("باز کردن قفل"));
}

QCoro::Task<> showTitleMerges(AdminTitleEditor* editor)
{
    const AdminApi api = adminApiOf(editor);
    const QString id = editor->titleId();
    // Only reads, so there is no reload afterwards.
    co_await fetchAndShowJson(editor, QStringLiteral("تاریخچهٔ ادغام"),
                              [api, id]() { return api.send(AdminTitleRequests::titleMerges(id)); });
}

QCoro::Task<> mergeTitleInto(AdminTitleEditor* editor)
{
    const QPointer<QWidget> page(editor);
    const QString id = editor->titleId();
    const std::optional<Title> target = co_await pickTitle(editor, {}, id);
    // No target means nothing was picked. The page is checked after the picker and again after the
    // question, because it can close during either wait.
    if (!target || !isScreenOpen(page))
        co_return;
    const bool confirmed = co_await confirmDialog(
        editor, QStringLiteral("در «") + isolateText(target->titleEn) + QStringLiteral("» ادغام شود؟"),
        QStringLiteral("این عنوان در دیگری حل می\u200Cشود و دیگر قابل جداسازی نیست."), QStringLiteral("ادغام"));
    if (!confirmed || !isScreenOpen(page))
        co_return;
    // The direction matters: this title is dissolved into the target and the target remains, which
    // is why the editor closes afterwards.
    co_await endTitle(editor, AdminTitleRequests::mergeTitleInto(id, target->id), QStringLiteral("ادغام شد"));
}

QCoro::Task<> deleteTitle(AdminTitleEditor* editor)
{
    const QPointer<QWidget> page(editor);
    const bool confirmed = co_await confirmDialog(editor, QStringLiteral("این عنوان حذف شود؟"));
    if (!confirmed || !isScreenOpen(page))
        co_return;
    // Goes through endTitle rather than a reload, since a deleted title leaves the page nothing to
    // load.
    co_await endTitle(editor, AdminTitleRequests::deleteTitle(editor->titleId()), kAdminDeletedText);
}

QCoro::Task<> addTitleLink(AdminTitleEditor* editor)
{
    // The request builder holds the id, not the editor, so a submit does not depend on the page.
    const QString id = editor->titleId();
    co_await editorForm(
        editor, addTitleLinkFields(),
        [id](const Json& values) -> std::optional<ServiceRequest> { return AdminTitleRequests::addTitleLink(id, values); },
        QStringLiteral("لینک جدید"));
}

QCoro::Task<> showLinkChecks(AdminTitleEditor* editor, QString linkId)
{
    // linkId is a by-value parameter, so it lives in the coroutine and the copy in the lambda does
    // not depend on the caller's string.
    const AdminApi api = adminApiOf(editor);
    co_await fetchAndShowJson(editor, QStringLiteral("بررسی\u200Cهای لینک"),
                              [api, linkId]() { return api.send(AdminTitleRequests::linkChecks(linkId)); });
}

QCoro::Task<> deleteTitleLink(AdminTitleEditor* editor, QString linkId)
{
    // The request is built before the question is asked but sent only by the action. The outcome
    // is dropped because nothing follows it here; refreshing is left to the reload callback passed
    // in.
    co_await ignoreOutcome(confirmDeleteAndRun(editor, reloadOf(editor), QStringLiteral("این لینک"),
                                               sending(editor, AdminTitleRequests::deleteLink(linkId))));
}

QCoro::Task<> editEpisode(AdminTitleEditor* editor, std::optional<Json> episode)
{
    const QString id = editor->titleId();
    // An empty id stands for a new episode.
    const QString episodeId = episode ? idText(memberOf(*episode, "id")) : QString();
    co_await editorForm(
        editor, editEpisodeFields(episode),
        [id, episodeId](const Json& values) -> std::optional<ServiceRequest> {
            // Creating and editing share this request; the episode id, empty or not, tells them
            // apart.
            return AdminTitleRequests::saveEpisode(id, episodeId, values);
        },
        episode ? QStringLiteral("ویرایش قسمت") : QStringLiteral("قسمت جدید"));
}

QCoro::Task<> deleteTitleEpisode(AdminTitleEditor* editor, QString episodeId)
{
    // Works like deleteTitleLink: the editor stays open, since only a part of the title goes.
    co_await ignoreOutcome(confirmDeleteAndRun(editor, reloadOf(editor), QStringLiteral("این قسمت"),
                                               sending(editor, AdminTitleRequests::deleteEpisode(episodeId))));
}
