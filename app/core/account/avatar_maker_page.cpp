/*
 * Lets the signed-in user compose an avatar and save it to the profile. The shown avatar is the
 * unsaved choice in m_pending or, without one, the avatar of the current user. Each tap replaces
 * m_pending and calls refresh(), which brings the preview, the tiles and the save button in line
 * with it; changes of the account state end in the same refresh(). The widgets are built at the
 * first refresh that finds a user. Saving runs as a coroutine that sends the avatar's key, loads
 * the user again and closes the page on success.
 */
#include "core/account/avatar_maker_page.h"
#include "core/base/api_error.h"
#include "kit/style/transparent_scroll.h"
#include "core/service/auth_api.h"

#include "core/account/account_actions.h"
#include "kit/controls/glyph_buttons.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/session_store.h"
#include "core/account/avatar_maker_options.h"
#include "core/base/launch.h"
#include "kit/layers/navigator.h"
#include "kit/media/avatar_ring.h"
#include "kit/layers/dialog_route.h"
#include "kit/controls/notice_box.h"
#include "kit/tokens/motion_tokens.h"
#include "kit/media/page_scaffold.h"
#include "kit/paint/paint_helpers.h"
#include "kit/controls/busy_push_button.h"
#include "kit/layers/snack_bar.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr int kSidePadding = 16;
constexpr int kBottomPadding = 24;
constexpr int kButtonsGap = 12;
constexpr int kButtonGap = 8;
constexpr int kGroupGap = 18;
constexpr int kGroupTitleGap = 10;
constexpr int kTileGap = 10;
constexpr int kBeforeSave = 24;
constexpr int kErrorGap = 10;
constexpr int kSaveHeight = 50;
constexpr qreal kButtonIcon = 18;

QColor fillFor(bool selected)
{
    return selected ? withAlpha(Palette::brandRed, 0.14) : whiteAt(0.04);
}
QColor borderFor(bool selected)
{
    return selected ? Palette::brandRed : QColor(Qt::transparent);
}
TextStyle labelStyle(bool selected)
{
    return selected ? textStyle(11.5, 800, Palette::textPrimary) : textStyle(11.5, 500, Palette::textSecondary);
}
} // namespace

// ---- AvatarOptionTile -------------------------------------------------------------

AvatarOptionTile::AvatarOptionTile(const AvatarSpec& spec, const QString& label, bool selected,
                                   std::function<void()> onTap, QWidget* parent)
    : Pressable(parent), m_spec(spec), m_label(label), m_selected(selected),
      m_fill(this, fillFor(selected), [this] { update(); }), m_border(this, borderFor(selected), [this] { update(); })
{
    setRingRadius(kRadius);
    setPressScale(0.96);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
    m_preview = new AvatarRing(spec, kPreviewSize, false, this);
    // The preview and the label let mouse events through, so a press on either of them reaches the
    // tile.
    m_preview->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_text = new TextView(label, labelStyle(selected), this);
    m_text->setMaxLines(2);
    m_text->setAlign(TextAlign::center);
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    setOnTap(std::move(onTap));
    // The colours already start at their final values; this call sets the rest of the selected
    // state without a fade.
    applySelection(false);
}

void AvatarOptionTile::setSpec(const AvatarSpec& spec)
{
    m_spec = spec;
    m_preview->setSpec(spec);
}

void AvatarOptionTile::setSelected(bool selected)
{
    // refresh() calls this for every tile after each change, so an unchanged tile must not start
    // its fade again.
    if (selected == m_selected)
        return;
    m_selected = selected;
    applySelection(true);
}

void AvatarOptionTile::applySelection(bool animate)
{
    // A duration of 0 is used for the first state. Fill and border fade, while the label's style
    // switches at once.
    const int ms = animate ? Motion::quickFadeMs : 0;
    m_fill.animateTo(fillFor(m_selected), ms, Motion::standardCurve());
    m_border.animateTo(borderFor(m_selected), ms, Motion::standardCurve());
    m_text->setStyle(labelStyle(m_selected));
    setAccessibleSelected(m_selected);
    update();
}

void AvatarOptionTile::resizeEvent(QResizeEvent* event)
{
    Pressable::resizeEvent(event);
    const int s = int(kPreviewSize);
    m_preview->setGeometry((width() - s) / 2, kPadding, s, s);
    const int top = kPadding + s + kLabelGap;
    // In a tile too low for the label the height stops at 0 instead of going negative.
    m_text->setGeometry(2, top, width() - 4, std::max(0, height() - top - kPadding));
}

void AvatarOptionTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn half a border width inside the widget, because a stroke is centred on its path and its
    // outer half would be cut off at the edge.
    const QRectF box = QRectF(rect()).adjusted(kBorder / 2, kBorder / 2, -kBorder / 2, -kBorder / 2);
    fillRounded(p, box, kRadius, m_fill.value());
    strokeRounded(p, box, kRadius, m_border.value(), kBorder);
    // A translucent layer over the fill, so a selected tile keeps its red tint; when the tile is
    // both pressed and highlighted, the stronger value for pressed wins.
    if (isHighlighted() || isPressed())
        fillRounded(p, box, kRadius, whiteAt(isPressed() ? 0.10 : 0.05));
}

// ---- AvatarMakerPage ----------------------------------------------------------------

AvatarMakerPage::AvatarMakerPage(QWidget* parent) : QWidget(parent)
{
    m_stack = new QStackedWidget(this);
    m_blank = new QWidget;
    m_stack->addWidget(m_blank);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_stack);
    // The app state is reached through the scope, so loading waits for it; until then the blank
    // widget is shown.
    startInScope(this, [this](AppState&) { start(); });
}

std::optional<AvatarSpec> AvatarMakerPage::currentAvatar() const
{
    // Without a state, a sign-in or a loaded user there is no avatar to edit, and refresh() takes
    // this null as the sign to show the blank page.
    if (!m_state || !m_state->session().isSignedIn() || !m_state->session().currentUser())
        return std::nullopt;
    return avatarForCurrentUser(*m_state->session().currentUser());
}

AvatarSpec AvatarMakerPage::displayedSpec() const
{
    // The unsaved choice wins over the user's avatar, so a reload of the account doesn't discard
    // it.
    if (m_pending)
        return *m_pending;
    return currentAvatar().value_or(AvatarSpec());
}

bool AvatarMakerPage::canSave() const
{
    const std::optional<AvatarSpec> current = currentAvatar();
    // With no user there is nothing to compare with or save to, so the answer is false.
    return current && avatarSaveEnabled(m_saving, displayedSpec(), *current);
}

bool AvatarMakerPage::isBlank() const
{
    return m_stack->currentWidget() == m_blank;
}

void AvatarMakerPage::setPendingSpec(std::optional<AvatarSpec> spec)
{
    // Null drops the unsaved choice and goes back to the user's current avatar.
    m_pending = spec;
    refresh();
}

void AvatarMakerPage::start()
{
    const QPointer<AvatarMakerPage> self(this);
    // The callback holds a guarded pointer, as the page may be gone when the state reports a
    // change.
    m_state = watchAppState(this, AppState::Area::account, [self] {
        if (self)
            self->refresh();
    });
    refresh();
}

// Called once, from refresh(), when a user is known. The tiles are stored by group and option in
// the order of avatarOptionGroups(), and refresh() relies on these indexes to find each tile's
// change.
void AvatarMakerPage::build()
{
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(kSidePadding, 0, kSidePadding, kBottomPadding);
    column->setSpacing(0);

    m_preview = new AvatarRing(displayedSpec(), kPreviewSize, true);
    column->addWidget(m_preview, 0, Qt::AlignHCenter);
    column->addSpacing(kButtonsGap);

    const QPointer<AvatarMakerPage> self(this);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(kButtonGap);
    buttons->addStretch(1);
    m_random = makeIconButton(Icon("casino"), QStringLiteral("تصادفی"), ButtonVariant::outlined,
                              [self] {
                                  if (self)
                                      self->setPendingSpec(randomAvatarSpec());
                              },
                              kButtonIcon);
    m_default = makeIconButton(Icon("restart_alt"), QStringLiteral("کوروان پیش‌فرض"), ButtonVariant::text,
                               [self] {
                                   if (!self || !self->m_state || !self->m_state->session().currentUser())
                                       return;
                                   // The default is generated from the display name, so it depends
                                   // on neither the current choice nor the saved avatar, and it is
                                   // still only a pending choice until saved.
                                   const QString name = self->m_state->session().currentUser()->userDisplayName();
                                   self->setPendingSpec(generateAvatarSpec(avatarSeedText(name)));
                               },
                               kButtonIcon);
    buttons->addWidget(m_random);
    buttons->addWidget(m_default);
    buttons->addStretch(1);
    column->addLayout(buttons);

    const QList<AvatarOptionGroup>& groups = avatarOptionGroups();
    m_tiles.clear();
    for (const AvatarOptionGroup& group : groups) {
        column->addSpacing(kGroupGap);
        column->addWidget(new TextView(group.title, textStyle(15, 800)));
        column->addSpacing(kGroupTitleGap);
        auto* strip = new QWidget;
        auto* row = new QHBoxLayout(strip);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(kTileGap);
        QList<AvatarOptionTile*> tiles;
        for (const AvatarOption& option : group.options) {
            const AvatarSpecChange change = option.change;
            // Each tile previews the shown avatar with its own field replaced, not the option by
            // itself.
            const AvatarSpec spec = copyAvatarSpecWith(displayedSpec(), change);
            // The change is applied to the avatar shown at the time of the tap, not to the one
            // from build time, so choices add up: from colour 2 and hat 0, a tap on hat 3 and then
            // on glasses 1 gives colour 2, hat 3, glasses 1.
            auto* tile = new AvatarOptionTile(spec, option.label, avatarSpecEquals(spec, displayedSpec()), [self, change] {
                if (self)
                    self->setPendingSpec(copyAvatarSpecWith(self->displayedSpec(), change));
            });
            row->addWidget(tile);
            tiles << tile;
        }
        row->addStretch(1);
        m_tiles << tiles;
        QScrollArea* scroller = transparentScrollArea();
        scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setTransparentScrollContent(scroller, strip);
        // The strip scrolls sideways only, so its height is fixed to that of one tile.
        scroller->setFixedHeight(AvatarOptionTile::kHeight);
        column->addWidget(scroller);
    }

    column->addSpacing(kBeforeSave);
    // The banner sits in a box that carries the gap below it, so hiding the box removes the gap as
    // well.
    m_errorBox = new QWidget;
    auto* errorColumn = new QVBoxLayout(m_errorBox);
    errorColumn->setContentsMargins(0, 0, 0, kErrorGap);
    m_errorBanner = new ErrorBanner(QString());
    errorColumn->addWidget(m_errorBanner);
    m_errorBox->hide();
    column->addWidget(m_errorBox);

    // The theme's filled button over the full width, at least 50 high.
    m_save = new BusyPushButton(Icon("check"), QStringLiteral("ذخیره‌ی شکلک"));
    m_save->setMinimumHeight(kSaveHeight);
    m_save->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_save, &QPushButton::clicked, this, [self] {
        // The key is taken before the coroutine starts, so what is sent is the avatar shown at the
        // click, whatever happens to m_pending afterwards.
        if (self && self->canSave())
            launchDetached(self->saveAvatar(avatarSpecKey(self->displayedSpec())), "Save the avatar");
    });
    column->addWidget(m_save);
    column->addStretch(1);

    QScrollArea* scroll = transparentScrollArea();
    setTransparentScrollContent(scroll, list);

    PageScaffoldSpec spec;
    spec.title = QStringLiteral("شکلک من");
    spec.subtitle = QStringLiteral("کوروان خودت را بساز");
    spec.icon = Icon("face_retouching_natural");
    spec.body = scroll;
    spec.maxContentWidth = kMaxContentWidth;
    m_frame = new PageScaffold(spec);
    m_stack->addWidget(m_frame);
}

void AvatarMakerPage::refresh()
{
    // After a sign-out the built page is kept in the stack and only covered by the blank one.
    if (!currentAvatar()) {
        m_stack->setCurrentWidget(m_blank);
        return;
    }
    // The widgets are made once and updated from then on, which keeps the scroll positions through
    // each change.
    if (!m_frame)
        build();
    m_stack->setCurrentWidget(m_frame);

    const AvatarSpec shown = displayedSpec();
    m_preview->setSpec(shown);
    const QList<AvatarOptionGroup>& groups = avatarOptionGroups();
    for (int g = 0; g < m_tiles.size() && g < groups.size(); ++g) {
        for (int i = 0; i < m_tiles[g].size() && i < groups[g].options.size(); ++i) {
            AvatarOptionTile* tile = m_tiles[g][i];
            // All previews depend on the shown avatar, so one tap changes every group's tiles and
            // not just those of the tapped group.
            tile->setSpec(copyAvatarSpecWith(shown, groups[g].options[i].change));
            // An option is selected when applying it changes nothing: with colour 2 shown, the
            // tile for colour 2 gives an equal avatar and the one for colour 3 does not.
            tile->setSelected(avatarSpecEquals(tile->spec(), shown));
        }
    }
    m_random->setEnabled(!m_saving);
    m_default->setEnabled(!m_saving);
    m_errorBanner->setMessage(m_error.value_or(QString()));
    m_errorBox->setVisible(m_error.has_value());
    m_save->setBusy(m_saving);
    m_save->setActionEnabled(canSave());
}

// The key is taken by value, so the coroutine has its own copy while it is suspended.
QCoro::Task<> AvatarMakerPage::saveAvatar(QString key)
{
    const QPointer<AvatarMakerPage> self(this);
    if (!m_state)
        co_return;
    // Copied to a local so that nothing between the two requests reads a member of the page, which
    // may be destroyed while they run.
    AppState* state = m_state;
    // Set before the first wait and shown by refresh(), so canSave() is false and a second click
    // can't start another save.
    m_saving = true;
    m_error.reset();
    refresh();

    std::optional<QString> failure;
    try {
        Json body = Json::object();
        body["avatar_url"] = toStd(key);
        const AuthApi auth(state->apiClient());
        co_await auth.changeProfile(body);
        // The user is loaded after the change is accepted, so the session holds the new avatar
        // before the page closes. An ApiError from either request ends up in failure.
        co_await state->session().loadCurrentUser();
    } catch (const ApiError& e) {
        failure = e.message();
    }
    const QPointer<QWidget> screen(self.data());
    // The page may have been destroyed or its screen closed during the requests; then there is no
    // message and no route to close.
    if (!self || !isScreenOpen(screen))
        co_return;
    self->m_saving = false;
    // On failure m_pending is untouched, so the choice stays on screen with the error and can be
    // saved again; on success this clears the error.
    self->m_error = failure;
    self->refresh();
    if (!failure) {
        // Requested while the page is still open, since the snack bar is given this page and the
        // next line closes its route.
        showAppSnackBar(self, QStringLiteral("شکلکت ذخیره شد"), Icon("check"));
        closeRouteOf(self);
    }
}
