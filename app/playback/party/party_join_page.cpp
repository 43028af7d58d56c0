/*
 * Turns a typed code or invite link into an open player. The page parses the field and shows a
 * parse failure itself, while a readable code goes to joinParty, a detached coroutine that can
 * also be started from another widget. That coroutine waits for the restored session, a sign-in if
 * needed and the party's snapshot, in that order, before it opens the player. The page or the app
 * state may be destroyed during a wait, so both are held through QPointer and tested again before
 * later use.
 */
#include "playback/party/party_join_page.h"

#include "core/base/api_error.h"
#include "core/base/launch.h"
#include "core/chrome/destinations.h"
#include "core/chrome/require_sign_in.h"
#include "core/service/party_api.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/session_store.h"
#include "kit/controls/busy_push_button.h"
#include "kit/layers/busy_overlay.h"
#include "kit/layers/snack_bar.h"
#include "kit/media/page_scaffold.h"
#include "kit/style/app_theme.h"
#include "kit/style/transparent_scroll.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"
#include "playback/party/party_texts.h"

#include <QAction>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QScrollArea>
#include <QVBoxLayout>

const QString kInvalidPartyCodeText = QStringLiteral("کد یا لینک دعوت درست نیست.");

namespace {
constexpr qreal kMaxContentWidth = 560;
constexpr int kFieldHeight = 52;
constexpr int kButtonHeight = 50;
constexpr qreal kFieldIconSize = 20;

// The field's leading link icon as a QIcon drawn from the icon font.
QIcon fieldIcon()
{
    // The pixmap has 40 by 40 real pixels at a ratio of 2, so the icon measures 20 logical pixels
    // and stays sharp on dense screens.
    QPixmap pixmap(int(kFieldIconSize * 2), int(kFieldIconSize * 2));
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintIcon(painter, QRectF(0, 0, kFieldIconSize, kFieldIconSize), Icon("link"), kFieldIconSize,
              Palette::textSecondary, Qt::LeftToRight);
    // The painter must let go of the pixmap before the icon takes it over.
    painter.end();
    return QIcon(pixmap);
}
} // namespace

PartyJoinPage::PartyJoinPage(const QString& initialText, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PartyJoinPage"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(Spacing::windowMargin, Spacing::m, Spacing::windowMargin, Spacing::page);
    column->setSpacing(0);

    auto* intro = new TextView(
        QStringLiteral("لینک دعوتی که دوستت فرستاده یا کد هشت‌حرفی دورهمی را اینجا بگذار."),
        TypeScale::bodyMedium().withColor(Palette::textSecondary));
    column->addWidget(intro);
    column->addSpacing(Spacing::section);

    m_field = new QLineEdit(initialText);
    m_field->setObjectName(QStringLiteral("PartyCodeField"));
    // Codes and links are Latin text, so the field keeps its left-to-right order inside a
    // right-to-left page.
    m_field->setLayoutDirection(Qt::LeftToRight);
    m_field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_field->setPlaceholderText(QStringLiteral("مثلاً abcd2345 یا لینک دعوت"));
    m_field->addAction(fieldIcon(), QLineEdit::LeadingPosition);
    m_field->setMinimumHeight(kFieldHeight);
    m_field->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | Qt::ImhUrlCharactersOnly);
    // Enter in the field and a click on the button share one slot, so both get the same checks.
    connect(m_field, &QLineEdit::returnPressed, this, &PartyJoinPage::submitPartyCode);
    column->addWidget(m_field);

    m_error = new TextView(QString(), TypeScale::bodySmall().withColor(Palette::danger));
    m_error->setObjectName(QStringLiteral("PartyCodeError"));
    m_error->setContentsMargins(Spacing::xl, Spacing::s, Spacing::xl, 0);
    m_error->hide();
    column->addWidget(m_error);
    column->addSpacing(Spacing::large);

    m_join = new BusyPushButton(loginIcon(), QStringLiteral("پیوستن"));
    m_join->setObjectName(QStringLiteral("PartyJoinButton"));
    m_join->setMinimumHeight(kButtonHeight);
    m_join->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_join, &QPushButton::clicked, this, &PartyJoinPage::submitPartyCode);
    column->addWidget(m_join);
    column->addStretch(1);

    QScrollArea* scroll = transparentScrollArea();
    setTransparentScrollContent(scroll, body);

    PageScaffoldSpec spec;
    spec.title = QStringLiteral("پیوستن به دورهمی");
    spec.subtitle = QStringLiteral("با دوستانت هم‌زمان تماشا کن");
    spec.icon = Icon("groups");
    spec.body = scroll;
    spec.maxContentWidth = kMaxContentWidth;
    m_frame = new PageScaffold(spec);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
}

void PartyJoinPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Focus is given on the first show only. When the page appears again, for instance after the
    // player above it closes, the focus is left where it is.
    if (m_focused)
        return;
    m_focused = true;
    // Focused once the navigator has placed the page.
    QPointer<QLineEdit> field(m_field);
    QTimer::singleShot(0, this, [field] {
        if (field)
            field->setFocus(Qt::OtherFocusReason);
    });
}

// An empty text hides the line as well as clearing it, so no blank error row takes up space.
void PartyJoinPage::setErrorText(const QString& text)
{
    m_errorText = text;
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

void PartyJoinPage::submitPartyCode()
{
    const std::optional<QString> code = parsePartyCode(m_field->text());
    if (!code) {
        setErrorText(kInvalidPartyCodeText);
        return;
    }
    setErrorText(QString());
    // The callback may run long after this method has returned, when the page could already be
    // closed, so it holds a guarded pointer and not a bare this.
    const QPointer<PartyJoinPage> self(this);
    launchDetached(joinParty(this, *code,
                             [self](const QString& text) {
                                 if (self)
                                     self->setErrorText(text);
                             }),
                   "Join a watch party");
}

// The code is taken by value because the coroutine outlives the caller's statement, and a
// reference could dangle after the first wait.
QCoro::Task<> joinParty(QWidget* context, QString code, std::function<void(const QString&)> onUnknownCode)
{
    QPointer<QWidget> view(context);
    AppState* found = appStateOf(context);
    if (!found)
        co_return;
    QPointer<AppState> state(found);
    // Before the restore has finished, a user with a stored session could look signed out and be
    // asked to sign in for nothing.
    co_await state->restored().wait();
    if (!view || !state)
        co_return;
    if (!state->session().isSignedIn()) {
        showAppSnackBar(view, QStringLiteral("برای پیوستن به دورهمی وارد حساب شوید"), Icon("groups"));
        const bool signedIn = co_await requireSignIn(view);
        // Besides a refused sign-in, a context that is no longer visible ends the join, so the
        // player does not open over a place the user has left.
        if (!signedIn || !view || !view->isVisible() || !state)
            co_return;
    }
    PartySnapshot snapshot;
    try {
        snapshot = co_await awaitWithProgressOverlay(view, fetchParty(state->apiClient(), code));
    } catch (const ApiError& error) {
        // Only a 404 with a callback present takes the first branch. A 404 without one, like other
        // API errors, becomes a snack bar if the view still exists. Exceptions of other types are
        // not caught here and leave the coroutine.
        if (error.status() == 404 && onUnknownCode)
            onUnknownCode(error.message());
        else if (view)
            showAppSnackBar(view, error.message(), Icon("error_outline"));
        co_return;
    }
    if (!view)
        co_return;
    Destinations* destinations = destinationsOf(view);
    if (!destinations)
        co_return;
    // Only the title's id is known here: the player loads the rest.
    Title title;
    title.id = snapshot.titleId;
    // The kind is set to movie even when the party state carries a season and an episode, so
    // nothing should be concluded from it.
    title.kind = MediaType::movie;
    const PartyState& s = snapshot.state;
    // The party state marks missing values with an empty string or a number below 1, while the
    // player request uses nullopt. Season 0 becomes nullopt and season 2 stays 2.
    const std::optional<QString> source = s.sourceId.isEmpty() ? std::nullopt : std::optional<QString>(s.sourceId);
    const std::optional<int> season = s.season < 1 ? std::nullopt : std::optional<int>(s.season);
    const std::optional<int> episode = s.episode < 1 ? std::nullopt : std::optional<int>(s.episode);
    // The snapshot is moved in last. The source, season and episode are copies made above, because
    // s refers into the snapshot and must not be read after the move.
    co_await destinations->openPlayer(view, {.title = std::move(title),
                                             .season = season,
                                             .episode = episode,
                                             .sourceId = source,
                                             .party = std::move(snapshot)});
}
