/*
 * Lets the viewer pick a playlist and puts a title into it. addToPlaylist is the way in: it loads
 * the entries, shows PlaylistChooser as a dialog and reads the dialog's result, which holds an id,
 * an empty text or no value. An id goes straight to addTo; the empty text first runs the form,
 * whose created id then goes to addTo as well. The page or the client may go away during a
 * co_await, so both are held by QPointer and tested again after waits.
 */
#include "library/playlists/playlist_chooser.h"
#include "core/base/digits.h"
#include "core/chrome/require_sign_in.h"
#include "core/service/api_client_scope.h"
#include "core/service/playlists_api.h"
#include "kit/controls/hover_card.h"
#include "kit/controls/primary_button.h"
#include "kit/forms/form_dialog.h"
#include "kit/layers/dialog_route.h"
#include "kit/layers/run_with_snack.h"
#include "kit/layers/snack_bar.h"
#include "kit/paint/icon_badge.h"
#include "kit/text/persian.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"
#include "library/playlists/playlist_form.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

const QString PlaylistChooser::kTitle = QStringLiteral("افزودن به لیست پخش");
const QString PlaylistChooser::kNewText = QStringLiteral("لیست پخش جدید");
const QString kAddedToPlaylistText = QStringLiteral("به لیست پخش اضافه شد");

QString playlistEntryTitle(const Json& entry)
{
    if (!entry.is_object())
        return {};
    const auto it = entry.find("title");
    return it != entry.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

QString playlistEntryCount(const Json& entry)
{
    // Read as a double, so 12 and 12.0 both give 12; a missing or non-numeric count stays 0 and is
    // still shown.
    int count = 0;
    if (entry.is_object())
        if (const auto it = entry.find("item_count"); it != entry.end() && it->is_number())
            count = int(it->get<double>());
    return formatPersianDigits(count) + QStringLiteral(" عنوان");
}

namespace {
QWidget* entryRow(const Json& entry)
{
    const QString title = playlistEntryTitle(entry);
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    line->addWidget(new IconBadge(Icon("video_library"), colorForText(title), 36, row));
    // Title and count on the badge's middle line.
    auto* name = new TextView(title, textStyle(14, 600), row);
    name->setMaxLines(1);
    name->setVerticalAlignment(Qt::AlignVCenter);
    line->addWidget(name, 1);
    auto* count = new TextView(playlistEntryCount(entry), textStyle(12, 400, Palette::textSecondary), row);
    count->setVerticalAlignment(Qt::AlignVCenter);
    line->addWidget(count);
    return row;
}
} // namespace

PlaylistChooser::PlaylistChooser(const QList<Json>& entries, QWidget* parent)
    : DialogCard(kTitle, nullptr, {}, Icon("playlist_add"), Palette::brandRed, kMaxWidth, parent)
{
    setObjectName(QStringLiteral("PlaylistChooser"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const Json& entry : entries) {
        // The object test comes first because value() needs an object; an entry without a text id
        // keeps an empty id here.
        const QString id = entry.is_object() && entry.value("id", Json()).is_string()
            ? QString::fromStdString(entry["id"].get<std::string>())
            : QString();
        HoverCard* card = nullptr;
        card = new HoverCard(entryRow(entry), {}, QMargins(12, 10, 12, 10), Radius::field, body);
        // A row without an id gets no tap, because closing with an empty text is the answer that
        // asks for a new playlist.
        if (!id.isEmpty())
            card->setOnTap([card, id] { closeRouteOf(card, QVariant(id)); });
        column->addWidget(card);
        m_entries << card;
    }
    m_new = new PrimaryButton(kNewText, body);
    m_new->setIcon(Icon("add"));
    m_new->setObjectName(QStringLiteral("NewPlaylist"));
    m_new->setOnTap([this] { closeRouteOf(this, QVariant(QString())); });
    column->addWidget(m_new);
    setBody(body);
}

namespace {
QCoro::Task<> addTo(QPointer<QWidget> screen, QPointer<ApiClient> client, QString playlistId, QString titleId)
{
    if (!screen || !client)
        co_return;
    // A coroutine lambda reads its captures from the lambda object, not from its own frame, so
    // that object has to outlive the request; the std::function temporary lasts until this
    // co_await ends.
    const bool ignored = co_await runWithSnack(screen, std::function<QCoro::Task<Json>()>(
        [client, playlistId, titleId]() -> QCoro::Task<Json> {
            if (!client)
                co_return Json();
            Json answer = co_await PlaylistsApi(*client).addItem(playlistId, titleId);
            co_return answer;
        }), kAddedToPlaylistText);
    Q_UNUSED(ignored);
}
} // namespace

QCoro::Task<> addToPlaylist(QWidget* context, Title title)
{
    QPointer<QWidget> screen(context);
    const bool signedIn = co_await requireSignIn(context);
    if (!signedIn || !isScreenOpen(screen))
        co_return;
    QPointer<ApiClient> client(apiClientOf(screen));
    if (!client)
        co_return;
    // Declared outside the try, which covers only the load and the dialog: an ApiError thrown
    // further down is not turned into the snack below.
    RouteResult chosen;
    try {
        const QList<Json> entries = co_await PlaylistsApi(*client).myPlaylists();
        if (!isScreenOpen(screen))
            co_return;
        chosen = co_await showAppDialog(screen, [entries] { return new PlaylistChooser(entries); });
    } catch (const ApiError& error) {
        if (isScreenOpen(screen))
            showAppSnackBar(screen, error.message(), Icon("error_outline_rounded"));
        co_return;
    }
    // A dismissed chooser leaves no value at all, while the new-playlist button leaves an empty
    // text, so this test must come before the one on the id.
    if (!chosen || !isScreenOpen(screen) || !client)
        co_return;
    const QString id = chosen->toString();
    if (!id.isEmpty()) {
        co_await addTo(screen, client, id, title.id);
        co_return;
    }
    // The submit coroutine returns nothing, so the new playlist's id comes out through this
    // holder. It is shared so that submit owns it too, and it stays empty when the client has
    // gone, in which case no add follows.
    auto created = std::make_shared<std::optional<QString>>();
    FormSubmit submit = [client, created](Json values) -> QCoro::Task<> {
        if (!client)
            co_return;
        *created = co_await PlaylistsApi(*client).create(values);
    };
    const bool sent = co_await showFormDialog(screen, playlistFormFields(), submit, PlaylistChooser::kNewText);
    if (sent && *created && isScreenOpen(screen))
        co_await addTo(screen, client, **created, title.id);
}
