/*
 * Runs the sign-in page: a scrolling form on a frosted panel over a poster backdrop, and the
 * requests behind it. The state is the mode, the pending code check, the resend flag, the two
 * messages and the busy flag; code changes these and then calls refresh, which rebuilds or updates
 * the views. A submission goes through runBusy to submitAction and, where a captcha is needed, on
 * through withCaptcha to the request itself. An answer leads either to enterVerifyStep or to
 * finishSignIn, which closes the page. The screen can close or be deleted while a request is
 * pending, so the coroutines check a guarded pointer and isOpen before touching it again.
 */
#include "core/signin/sign_in_screen.h"
#include "kit/style/transparent_scroll.h"
#include "core/service/auth_api.h"
#include "core/service/api_client.h"
#include "core/state/app_state.h"
#include "core/signin/captcha_box.h"
#include "core/signin/captcha_controller.h"
#include "core/signin/code_field.h"
#include "core/base/launch.h"
#include "kit/layers/navigator.h"
#include "kit/controls/notice_box.h"
#include "core/signin/poster_wall.h"
#include "core/signin/sign_in_backdrop.h"
#include "core/signin/sign_in_buttons.h"
#include "core/signin/sign_in_column.h"
#include "core/signin/sign_in_switcher.h"
#include "core/signin/sign_in_text_controller.h"
#include "core/signin/sign_in_text_field.h"
#include "kit/paint/brand_mark.h"
#include "kit/paint/layer_effect.h"
#include "kit/controls/notice_box.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/controls/icon_action_button.h"
#include "kit/controls/primary_button.h"
#include "kit/controls/surface_panel.h"
#include "kit/text/text_view.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <exception>

namespace {
constexpr int kMaxFormWidth = 420;
constexpr int kBackBand = 56;
constexpr int kBackTop = 12;
constexpr int kBackStartCompact = 12;
constexpr int kBackStartWide = 24;
constexpr int kPagePadCompact = 16;
constexpr int kPagePadWide = 24;
constexpr int kPageVerticalPad = 16;
constexpr qreal kEntranceRise = 28;
constexpr int kEntranceMs = 600;
// Shared by the panel's frost and the backdrop's still area, so that the whole screen is repainted
// at the pace at which the frost is renewed.
constexpr int kFrostMaxAgeMs = 300;
constexpr qreal kBrandSize = 22;
constexpr int kBrandGap = 24;
constexpr int kMessageGap = 12;
constexpr int kButtonGapAbove = 4;
constexpr int kButtonGapBelow = 8;
constexpr int kTitleGap = 6;
constexpr int kHeaderGap = 16;
constexpr int kFieldGap = 12;
constexpr int kCodeAbove = 4;
constexpr int kCodeBelow = 16;
constexpr int kDividerGap = 14;
constexpr int kLinkGapAbove = 8;
constexpr int kLinkSpacing = 4;
constexpr qreal kFieldIconSize = 20;
constexpr qreal kFooterIconSize = 20;
constexpr qreal kLinkIconSize = 18;
constexpr qreal kLinkTowardWhite = 0.25;

// The inset goes to the columns and not to the panel's own margins, so that a full-width row can
// still reach the panel's edges.
struct PanelLook
{
    int inset;   // start and end padding
    int top;
    int bottom;
};
PanelLook panelLook(bool compact)
{
    return compact ? PanelLook{20, 24, 16} : PanelLook{32, 32, 24};
}

// A thin line on both sides of "یا".
class OrDivider : public QWidget
{
public:
    explicit OrDivider(QWidget* parent = nullptr) : QWidget(parent)
    {
        m_text.setText(SignInText::orWord);
        m_text.setStyle(textStyle(13, 400, Palette::textMuted));
        m_text.setMaxLines(1);
        m_text.setSoftWrap(false);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return QSize(200, int(std::ceil(m_text.lineHeight()))); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const qreal textW = m_text.naturalWidth() + 1;
        const qreal gap = 12;
        const qreal mid = height() / 2.0;
        const qreal cx = width() / 2.0;
        const QColor line = whiteAt(0.12);
        // The lines stop 12 pixels short of the text. At a width of 356 with a text 10 wide, the
        // centre is 178, the left line runs from 0 to 161 and the right one from 195 to 356.
        p.fillRect(QRectF(0, mid - 0.5, cx - textW / 2 - gap, 1), line);
        p.fillRect(QRectF(cx + textW / 2 + gap, mid - 0.5, width() - (cx + textW / 2 + gap), 1), line);
        const qreal h = m_text.sizeFor(textW).height();
        m_text.paint(p, QRectF(cx - textW / 2, mid - h / 2, textW, h));
    }

private:
    TextBlock m_text;
};

// A row of widgets from the start side, or centred.
QWidget* row(std::initializer_list<QWidget*> items, int spacing, bool centred)
{
    // Created without a parent; the column it is added to adopts it, and the layout makes the
    // items its children.
    auto* w = new QWidget;
    auto* box = new QHBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(spacing);
    if (centred)
        box->addStretch(1);
    for (QWidget* item : items)
        box->addWidget(item, 0, Qt::AlignVCenter);
    // This stretch takes the free width at the end. Together with the one before the items it
    // centres them; alone it keeps them at the start side.
    box->addStretch(1);
    return w;
}
} // namespace

// The text controllers belong to the screen and not to the fields, so what was typed outlives a
// rebuild of the body. The password controller serves the sign-in, registration and reset forms
// alike.
SignInScreen::SignInScreen(AppState& state, QWidget* parent)
    : QWidget(parent), m_state(&state), m_identifier(new TextController(this)), m_password(new TextController(this)),
      m_email(new TextController(this)), m_username(new TextController(this)),
      m_displayName(new TextController(this)), m_code(new TextController(this)),
      m_captcha(new CaptchaController(state.apiClient(), this))
{
    setAutoFillBackground(false);
    m_backdrop = new SignInBackdrop(this);

    m_scroll = transparentScrollArea(this);
    // relayout sizes the page itself, so the scroll area must not resize it to the viewport.
    m_scroll->setWidgetResizable(false);
    // The two event filters, here and on the page, are what call relayout when the viewport is
    // resized or the form's height changes.
    m_scroll->viewport()->installEventFilter(this);

    m_page = new QWidget;
    m_page->setAutoFillBackground(false);
    m_page->installEventFilter(this);

    // Only a starting value: relayout sets the compact or wide look once the screen is shown or
    // resized.
    const PanelLook look = panelLook(false);
    m_column = new SignInColumn(look.inset);
    m_column->addWidget(new BrandMark(kBrandSize), kBrandGap, SignInColumn::Row::centred);
    m_body = new SignInSwitcher;
    // The body brings its own column with its own inset. Spanning the outer column avoids a double
    // inset and lets the code boxes reach the panel's edges.
    m_column->addWidget(m_body, 0, SignInColumn::Row::fullWidth);
    m_notice = new SignInSizeBox;
    m_column->addWidget(m_notice);
    m_error = new SignInSizeBox;
    m_column->addWidget(m_error, kButtonGapAbove);
    m_primary = new PrimaryButton(QString());
    m_primary->setExpand(true);
    m_primary->setOnTap([this] { submitForm(); });
    m_column->addWidget(m_primary, kButtonGapBelow);
    m_footer = new SignInSwitcher;
    m_column->addWidget(m_footer);

    // The kit's frosted panel: the moving poster wall stays a backdrop and
    // never reads through the fields, the captcha or the code boxes.
    m_panel = new SurfacePanel(m_column, QMargins(0, look.top, 0, look.bottom), Radius::sheet, true);
    // The wall drifts two pixels in a frame; frosted by a blur of 24,
    // what lay behind 300 ms ago looks the same.
    m_panel->setFrostMaxAgeMs(kFrostMaxAgeMs);
    // The form on the panel is drawn from a picture of it that is made again
    // only when something in the form changes.
    m_column->setGraphicsEffect(new LayerEffect(m_column));
    m_entrance = new FadeSlideIn(m_panel, 0, kEntranceRise, kEntranceMs, true, m_page);
    setTransparentScrollContent(m_scroll, m_page);

    m_back = new IconActionButton(Icon("arrow_back"), SignInText::back, [this] { closePage(); },
                                  Palette::textPrimary, this);
    // Stays hidden until relayout, which shows it only when there is a page to go back to.
    m_back->hide();

    // Once in, the frosted panel is opaque inside its rounded corners: the
    // wall's frames leave that part alone (the form is not painted again at
    // the wall's pace) and the whole screen is repainted as often as the
    // frost is made again.
    m_backdrop->setStillArea([this] { return panelStillArea(); }, kFrostMaxAgeMs);

    connect(&state, &AppState::homeChanged, this, &SignInScreen::updatePosters);
    updatePosters();
    // The first refresh builds the body and the footer, so that the captcha box exists before the
    // picture is asked for.
    refresh();
    reloadCaptcha();
}

SignInScreen::~SignInScreen()
{
    m_captcha->disposeCaptcha();
}

// Says whether the results of a request may still be applied. A route that is on its way out
// counts as closed although the widget still exists; without a navigator or a route, only m_closed
// decides.
bool SignInScreen::isOpen() const
{
    if (m_closed)
        return false;
    if (Navigator* nav = Navigator::of(this))
        if (Route* route = nav->routeOf(this))
            return !route->isLeaving();
    return true;
}

QList<SignInTextField*> SignInScreen::textFields() const
{
    QList<SignInTextField*> out;
    // The list holds guarded pointers, and a field that has been deleted is left out.
    for (const auto& f : m_fields)
        if (f)
            out << f.data();
    return out;
}

TextView* SignInScreen::titleView() const
{
    return m_title;
}

TextView* SignInScreen::subtitleView() const
{
    return m_subtitle;
}

CaptchaBox* SignInScreen::captchaBox() const
{
    return m_captchaBox;
}

OtpCodeField* SignInScreen::codeInput() const
{
    return m_codeInput;
}

QWidget* SignInScreen::noticeView() const
{
    return m_notice->child();
}

QWidget* SignInScreen::errorView() const
{
    return m_error->child();
}

SignInButton* SignInScreen::footerButton(const QString& label) const
{
    if (!m_footer->content())
        return nullptr;
    // Looks only at the switcher's current content, so a button of an earlier footer is not found.
    for (SignInButton* b : m_footer->content()->findChildren<SignInButton*>())
        if (b->label() == label)
            return b;
    return nullptr;
}

// ---- actions --------------------------------------------------------------------

void SignInScreen::reloadCaptcha()
{
    launchDetached(m_captcha->loadCaptcha(), "Captcha load");
}

// Goes to a mode's plain form and drops all that belonged to a code check. Called with the current
// mode it serves as "back" from the code check. The other typed texts stay, so an address or
// password need not be entered again.
void SignInScreen::switchMode(SignIn::Mode target)
{
    m_mode = target;
    m_verifyStep.reset();
    m_captchaForResend = false;
    m_errorText.reset();
    // The old notice is dropped here, so a caller that wants to show one in the new mode has to
    // set it afterwards and refresh again.
    m_noticeText.reset();
    m_code->clear();
    refresh();
    reloadCaptcha();
}

void SignInScreen::submitForm()
{
    launchDetached(runBusy(BusyAction::submit), "Sign-in submission");
}

void SignInScreen::resendCode()
{
    // Also reached from the captcha box during a code check. The second call sends the request,
    // and a successful one leads to enterVerifyStep, which hides the box again.
    if (!m_verifyStep)
        return;
    if (!m_captchaForResend) {
        // The first tap only shows the captcha box, with a fresh picture.
        m_captchaForResend = true;
        m_errorText.reset();
        refresh();
        reloadCaptcha();
        return;
    }
    launchDetached(runBusy(BusyAction::resend), "Code request");
}

void SignInScreen::setShowPassword(bool shown)
{
    // Remembered as well as applied, because a password field built later takes its first state
    // from this flag.
    m_showPassword = shown;
    for (SignInTextField* f : textFields())
        f->setPasswordShown(shown);
}

void SignInScreen::closePage()
{
    if (!isOpen())
        return;
    // When no route could be closed, the flag is what makes isOpen report the page as closed.
    if (!closeRouteOf(this))
        m_closed = true;
}

// Puts the screen into the code check without any request. The captcha is not reloaded, and a
// notice of nullopt removes the one on show.
void SignInScreen::showVerifyStepForPreview(const VerifyStep& step, const std::optional<QString>& notice)
{
    m_verifyStep = step;
    m_captchaForResend = false;
    m_noticeText = notice;
    refresh();
}

// The frame of every submission: one at a time; an ApiError becomes the
// error text; any other failure passes on and leaves the screen busy.
QCoro::Task<> SignInScreen::runBusy(BusyAction action)
{
    // There is no suspension between this test and setting the flag, so a second tap or Enter
    // while a request runs does nothing.
    if (m_busy)
        co_return;
    m_busy = true;
    // Cleared before the action and not after it, because the action may set an error of its own,
    // such as the short password text, which has to survive.
    m_errorText.reset();
    refresh();
    QPointer<SignInScreen> self(this);
    // The message is only kept here and applied after the check below, since the screen may be
    // gone by the time the request fails.
    std::optional<QString> failure;
    try {
        if (action == BusyAction::submit)
            co_await submitAction();
        else
            co_await withCaptcha(BusyAction::resend);
    } catch (const ApiError& error) {
        failure = error.message();
    }
    if (!self || !self->isOpen())
        co_return;
    // Without a failure m_errorText is left alone, so a text set by the action itself is still
    // shown.
    if (failure)
        m_errorText = failure;
    m_busy = false;
    refresh();
}

// Picks the request by state: a pending code check comes before the mode and needs no captcha,
// whatever form it was reached from. Only without one does the mode count, and then the captcha is
// required.
QCoro::Task<> SignInScreen::submitAction()
{
    QPointer<SignInScreen> self(this);
    QPointer<AppState> state = m_state;
    if (!state)
        co_return;
    if (m_verifyStep && m_verifyStep->purpose == kPasswordResetPurpose) {
        // A copy, because the back link stays usable during the request and resets m_verifyStep.
        const VerifyStep step = *m_verifyStep;
        const AuthApi auth(state->apiClient());
        const Json answer = co_await auth.resetPassword(step.identifier, m_code->text(), m_password->text());
        if (!self || !self->isOpen())
            co_return;
        m_password->clear();
        // Fills in the address the reset was for, so that only the new password and the captcha
        // are left to enter in the password form.
        m_identifier->setText(step.identifier);
        switchMode(SignIn::Mode::password);
        // Must follow switchMode, which clears the notice. The second refresh then shows it, as
        // the one inside switchMode ran without it.
        m_noticeText = answerText(answer, "message");
        refresh();
        co_return;
    }
    if (m_verifyStep) {
        const VerifyStep step = *m_verifyStep;
        const AuthApi auth(state->apiClient());
        const Json answer = co_await auth.verifyCode(step.identifier, step.purpose, m_code->text());
        if (!self || !self->isOpen())
            co_return;
        // finishSignIn may close the page, so nothing here touches the screen after it.
        co_await finishSignIn(answer);
        co_return;
    }
    // Checked before any request, so a password that is too short does not use up the captcha.
    if (m_mode == SignIn::Mode::register_ && isShortPassword(m_password->text())) {
        m_errorText = SignInText::shortPassword;
        refresh();
        co_return;
    }
    co_await withCaptcha(BusyAction::submit);
}

// Runs the guarded request with the captcha pair; a fresh captcha follows
// its end either way (the service takes each captcha once).
QCoro::Task<> SignInScreen::withCaptcha(BusyAction action)
{
    // An answer of spaces alone counts as missing. This returns before the try block, so the
    // picture on show stays and can still be answered.
    if (m_captcha->answerField().text().trimmed().isEmpty()) {
        m_errorText = SignInText::missingCaptcha;
        refresh();
        co_return;
    }
    QPointer<SignInScreen> self(this);
    // Taken once before the request, so later typing or a new picture does not change what is
    // sent.
    const Json captchaPart = m_captcha->captchaBody();
    std::exception_ptr failure;
    try {
        if (action == BusyAction::submit) {
            co_await submitCredentials(captchaPart);
        } else {
            const VerifyStep step = m_verifyStep.value_or(VerifyStep{});
            co_await requestCode(step.identifier, step.purpose, captchaPart);
        }
    } catch (...) {
        // Held back so that the captcha is reloaded after a failure too, then thrown again below
        // for runBusy to turn an ApiError into the error text.
        failure = std::current_exception();
    }
    // After a finished sign-in the page is closed and no new picture is fetched.
    if (self && self->isOpen())
        self->reloadCaptcha();
    if (failure)
        std::rethrow_exception(failure);
}

// Sends the request of the current mode. The captcha is taken by value, so the coroutine owns it
// across its suspensions.
QCoro::Task<> SignInScreen::submitCredentials(Json captcha)
{
    QPointer<SignInScreen> self(this);
    QPointer<AppState> state = m_state;
    if (!state)
        co_return;
    switch (m_mode) {
    case SignIn::Mode::reset: {
        const QString email = m_email->text().trimmed();
        co_await requestCode(email, kPasswordResetPurpose, captcha);
        co_return;
    }
    case SignIn::Mode::register_: {
        // Read before the request, as the field may be edited while the answer is awaited; the
        // code check has to ask about the address that was sent.
        const QString sentEmail = m_email->text().trimmed();
        const AuthApi auth(state->apiClient());
        const Json answer = co_await auth.registerAccount(m_email->text(), m_password->text(), m_username->text(),
                                                          m_displayName->text(), captcha);
        if (!self || !self->isOpen())
            co_return;
        enterVerifyStep(answer, kVerifyPurpose, sentEmail);
        co_return;
    }
    case SignIn::Mode::password: {
        const QString identifier = m_identifier->text().trimmed();
        const QString password = m_password->text();
        const AuthApi auth(state->apiClient());
        // After the try block exactly one of these two is set: the answer on success, or the
        // message of an unverified address. Any other error has left the function.
        std::optional<Json> answer;
        std::optional<QString> unverifiedMessage;
        try {
            answer = co_await auth.login(identifier, password, captcha);
        } catch (const ApiError& error) {
            // An unconfirmed e-mail address goes on to its code check; the
            // service has sent the code already.
            if (error.code() != QLatin1String("unverified") || !identifier.contains(QLatin1Char('@')))
                throw;
            // An identifier without "@" does not come this far: it is no address a code could be
            // checked against, so its error is thrown on and shown as text.
            unverifiedMessage = error.message();
        }
        if (!self || !self->isOpen())
            co_return;
        if (unverifiedMessage) {
            // Shaped like an answer of the service, so enterVerifyStep reads the address and the
            // notice the same way in both cases.
            const Json step = Json{{"identifier", toStd(identifier)}, {"message", toStd(*unverifiedMessage)}};
            enterVerifyStep(step, kVerifyPurpose, identifier);
            co_return;
        }
        co_await finishSignIn(*answer);
        co_return;
    }
    }
}

// Asks for a code and opens the code check; serves the reset form as well as the resend link. The
// arguments are values because the screen's own state may change during the request.
QCoro::Task<> SignInScreen::requestCode(QString identifier, QString purpose, Json captcha)
{
    QPointer<SignInScreen> self(this);
    QPointer<AppState> state = m_state;
    if (!state)
        co_return;
    const AuthApi auth(state->apiClient());
    std::optional<Json> answer;
    std::optional<QString> limitedMessage;
    try {
        answer = co_await auth.requestCode(identifier, purpose, captcha);
    } catch (const ApiError& error) {
        // A code sent a moment ago is still good: go on to the code check.
        if (error.code() != QLatin1String("rate_limited"))
            throw;
        // From here on the limited case runs like a success, except that the notice is the error's
        // message.
        limitedMessage = error.message();
    }
    if (!self || !self->isOpen())
        co_return;
    if (limitedMessage) {
        const Json step = Json{{"identifier", toStd(identifier)}, {"message", toStd(*limitedMessage)}};
        enterVerifyStep(step, purpose, identifier);
        co_return;
    }
    enterVerifyStep(*answer, purpose, identifier);
}

QCoro::Task<> SignInScreen::finishSignIn(Json answer)
{
    QPointer<SignInScreen> self(this);
    // Looked up before the wait and guarded, as completing the sign-in can take the route or the
    // navigator away.
    QPointer<Navigator> navigator = Navigator::of(this);
    QPointer<Route> route = navigator ? navigator->routeOf(this) : nullptr;
    QPointer<AppState> state = m_state;
    if (!state)
        co_return;
    co_await state->completeSignIn(answer);
    if (!self || !self->isOpen())
        co_return;
    // This page's own route is removed, not simply the top one. With no route to remove, the flag
    // closes the page for isOpen, and the callers up to runBusy then stop without touching the
    // views.
    if (navigator && route)
        navigator->removeRoute(route);
    else
        self->m_closed = true;
}

// The address falls back to the one the request was sent for (the trimmed
// e-mail of a registration), so the code check asks about the same address.
void SignInScreen::enterVerifyStep(const Json& answer, const QString& purpose, const QString& sentIdentifier)
{
    if (!isOpen())
        return;
    // The service's spelling of the address wins over the sent one, and later requests of this
    // step use it.
    m_verifyStep = VerifyStep{answerText(answer, "identifier").value_or(sentIdentifier), purpose};
    // Hides the captcha box after a resend: the key goes from "reset/password_reset/1" to
    // "reset/password_reset/0", and refresh rebuilds the body without it.
    m_captchaForResend = false;
    // An answer without a message clears the notice of an earlier request.
    m_noticeText = answerText(answer, "message");
    refresh();
}

// ---- views ------------------------------------------------------------------------

bool SignInScreen::isCompact() const
{
    return ScreenMetrics::of(this).isCompact();
}

// Names what decides which rows the form has: mode, purpose and the resend captcha. A registration
// form gives "register/-/0" and its code check "register/verify/0". Anything new that adds or
// removes rows has to go into this key, or refresh will keep the old body.
QString SignInScreen::stateKey() const
{
    const QString purpose = m_verifyStep ? m_verifyStep->purpose : QStringLiteral("-");
    return modeName(m_mode) + QLatin1Char('/') + purpose + QLatin1Char('/')
        + (m_captchaForResend ? QLatin1Char('1') : QLatin1Char('0'));
}

// Brings the views in line with the state. Rows are rebuilt only when the key changes, so a busy
// flag or a message leaves the fields and the focus in them alone.
void SignInScreen::refresh()
{
    if (stateKey() != m_body->key())
        rebuildBody();
    if (stateKey() != m_footer->key())
        rebuildFooter();
    // The title follows from the key, but the subtitle holds the address, which can change while
    // the key stays the same.
    if (m_subtitle)
        m_subtitle->setText(signInHeader(m_mode, m_verifyStep).subtitle);
    updateMessages();
    updateBusyViews();
}

// Builds the rows of the current state and replaces the pointers to the old ones. The new fields
// are bound to the screen's controllers and so show what was typed before.
void SignInScreen::rebuildBody()
{
    const PanelLook look = panelLook(isCompact());
    auto* body = new SignInColumn(look.inset);
    m_fields.clear();
    const SignInHeader header = signInHeader(m_mode, m_verifyStep);
    m_title = new TextView(header.title, textStyle(isCompact() ? 23 : 26, 900).withHeight(1.25));
    m_title->setAlign(TextAlign::center);
    m_subtitle = new TextView(header.subtitle, textStyle(13.5, 400, Palette::textSecondary).withHeight(1.6));
    m_subtitle->setAlign(TextAlign::center);
    body->addWidget(m_title, kTitleGap);
    // With a code check the gap lies inside the code field as its top margin, 16 + 4 = 20, so that
    // the glow around the boxes has room to paint.
    body->addWidget(m_subtitle, m_verifyStep ? 0 : kHeaderGap);

    auto submit = [this] { submitForm(); };
    // Captures the locals by reference and is only used during this call; the submit handler
    // handed to each field captures nothing but the screen.
    auto field = [&](const QString& label, const char* icon, TextController* controller, bool ltr) {
        auto* f = new SignInTextField(label, Icon(icon), controller);
        f->setLeftToRight(ltr);
        f->setOnSubmit(submit);
        m_fields << f;
        body->addWidget(f, kFieldGap);
        return f;
    };
    auto passwordField = [&](const QString& label, const char* icon) {
        SignInTextField* f = field(label, icon, m_password, true);
        f->setPassword(m_showPassword, [this] { setShowPassword(!m_showPassword); });
        return f;
    };

    // Reset first, so that relayout does not set margins on a code field of the previous body.
    m_codeInput = nullptr;
    if (m_verifyStep) {
        auto* code = new OtpCodeField(m_code, submit);
        code->setContentsMargins(look.inset, kHeaderGap + kCodeAbove, look.inset, kCodeBelow);
        m_codeInput = code;
        body->addWidget(code, 0, SignInColumn::Row::fullWidth);
        // A reset takes the code and the new password in one form, since submitAction sends both
        // in one request.
        if (m_verifyStep->purpose == kPasswordResetPurpose)
            passwordField(SignInText::newPasswordLabel, "lock_reset");
    } else if (m_mode == SignIn::Mode::password) {
        field(SignInText::identifierLabel, "person", m_identifier, true);
        passwordField(SignInText::passwordLabel, "lock");
    } else if (m_mode == SignIn::Mode::register_) {
        field(SignInText::emailLabel, "mail", m_email, true);
        field(SignInText::usernameLabel, "badge", m_username, true);
        field(SignInText::displayNameLabel, "face", m_displayName, false);
        passwordField(SignInText::newAccountPasswordLabel, "lock");
    } else {
        field(SignInText::emailLabel, "mail", m_email, true);
    }

    m_captchaBox = nullptr;
    // The plain forms always carry a captcha; a code check gets one only after the resend link was
    // tapped.
    if (!m_verifyStep || m_captchaForResend) {
        // Decides when it is called: during a code check the box belongs to the resend request,
        // otherwise to the form.
        auto* box = new CaptchaBox(m_captcha, [this] {
            if (m_verifyStep)
                resendCode();
            else
                submitForm();
        });
        m_captchaBox = box;
        body->addWidget(box);
    }
    // Stored together with its key, which refresh compares to tell whether this body still fits.
    m_body->setContent(body, stateKey());
}

void SignInScreen::rebuildFooter()
{
    auto* footer = new SignInColumn(0);
    // The link exists only during a code check; cleared here, it keeps updateBusyViews from
    // touching one of an earlier footer.
    m_resendLink = nullptr;
    if (m_verifyStep) {
        auto* resend = new SignInButton(SignInButtonStyle::text, SignInText::resend, Icon("refresh"), kLinkIconSize,
                                        [this] { resendCode(); });
        // The mode does not change when a code check begins, so this returns to the form that
        // asked for the code.
        auto* back = new SignInButton(SignInButtonStyle::text, SignInText::back, Icon("arrow_back"), kLinkIconSize,
                                      [this] { switchMode(m_mode); });
        m_resendLink = resend;
        footer->addWidget(row({resend, back}, kLinkSpacing, false));
    } else {
        footer->addSpacing(kDividerGap);
        footer->addWidget(new OrDivider, kDividerGap);
        // Password sign-in offers registration; registration and reset both lead back to password
        // sign-in.
        const bool toRegister = m_mode == SignIn::Mode::password;
        auto* modeButton = new SignInButton(
            SignInButtonStyle::outlined, toRegister ? SignInText::createAccount : SignInText::passwordSignIn,
            Icon(toRegister ? "person_add" : "key"), kFooterIconSize,
            [this, toRegister] { switchMode(toRegister ? SignIn::Mode::register_ : SignIn::Mode::password); });
        footer->addWidget(modeButton);
        // The last row differs by mode: a reset link under password sign-in, a registration link
        // under reset, and nothing more under registration.
        if (m_mode == SignIn::Mode::password) {
            footer->addSpacing(kLinkGapAbove);
            auto* forgot = new SignInButton(SignInButtonStyle::text, SignInText::forgotPassword, Icon(), 0,
                                            [this] { switchMode(SignIn::Mode::reset); });
            footer->addWidget(row({forgot}, 0, true));
        } else if (m_mode == SignIn::Mode::reset) {
            footer->addSpacing(kLinkGapAbove);
            auto* question = new TextView(SignInText::noAccount, textStyle(13, 400, Palette::textMuted));
            auto* create = new SignInButton(SignInButtonStyle::text, SignInText::createAccount, Icon(), 0,
                                            [this] { switchMode(SignIn::Mode::register_); });
            create->setColor(lerpColor(Palette::brandRed, Palette::white, kLinkTowardWhite));
            footer->addWidget(row({question, create}, 0, true));
        }
    }
    m_footer->setContent(footer, stateKey());
}

// Shows or removes the two messages. A box already on show gets the new text in place, so it is
// not built again for each change.
void SignInScreen::updateMessages()
{
    if (m_noticeText) {
        auto* current = m_notice->child() ? m_notice->child()->findChild<NoticeBox*>() : nullptr;
        if (current) {
            current->setText(*m_noticeText);
        } else {
            // The holder column carries the gap below the box, so the gap goes away with the
            // message; the outer column gives the notice row no gap of its own.
            auto* holder = new SignInColumn(0);
            holder->addWidget(new NoticeBox(*m_noticeText, Icon("info"), Palette::info), kMessageGap);
            m_notice->setChild(holder);
        }
    } else {
        m_notice->setChild(nullptr);
    }
    if (m_errorText) {
        auto* current = m_error->child() ? m_error->child()->findChild<ErrorBanner*>() : nullptr;
        if (current) {
            current->setMessage(*m_errorText);
        } else {
            auto* holder = new SignInColumn(0);
            holder->addWidget(new ErrorBanner(*m_errorText), kMessageGap);
            m_error->setChild(holder);
        }
    } else {
        m_error->setChild(nullptr);
    }
}

void SignInScreen::updateBusyViews()
{
    const SignInButtonLook look = signInButtonLook(m_mode, m_verifyStep);
    // Only the label gives way to the waiting text; the icon stays that of the current state.
    m_primary->setLabel(m_busy ? SignInText::busyLabel : look.label);
    m_primary->setIcon(Icon(look.iconName));
    m_primary->setBusy(m_busy);
    // No second code can be asked for while a request runs.
    if (m_resendLink)
        m_resendLink->setActionEnabled(!m_busy);
}

void SignInScreen::updatePosters()
{
    if (m_state)
        m_backdrop->setPosters(authPosterUrls(*m_state));
}

// Gives the part of the backdrop that is fully covered by the panel, in the backdrop's
// coordinates. The backdrop asks through the callback set in the constructor.
QRegion SignInScreen::panelStillArea() const
{
    // While the panel is hidden, unblurred or still making its entrance, the wall may show through
    // or the panel may move, so no part is reported as still.
    if (!m_panel->isVisible() || !m_panel->isBlurred() || m_entrance->progress() < 1 || m_entrance->graphicsEffect())
        return {};
    const QPoint origin = m_backdrop->pos();
    const QRect viewport(m_scroll->viewport()->mapTo(this, QPoint()) - origin, m_scroll->viewport()->size());
    // The form can be scrolled partly out of view, and only what lies inside the viewport covers
    // the wall.
    const QRect box = QRect(m_panel->mapTo(this, QPoint()) - origin, m_panel->size()).intersected(viewport);
    const int r = int(std::ceil(Radius::sheet));
    // Two overlapping bands leave out the rounded corners. With r = 20, a box of 400 by 600 gives
    // bands of 360 by 600 and 400 by 560, and the four 20 by 20 corners stay out.
    return QRegion(box.adjusted(r, 0, -r, 0)).united(box.adjusted(0, r, 0, -r));
}

// Places everything by hand for the current size. The insets, margins and title size come first,
// because the form's height is measured from them further down.
void SignInScreen::relayout()
{
    const QRect all = rect();
    m_backdrop->setGeometry(all);
    m_scroll->setGeometry(all);
    const bool compact = isCompact();

    const PanelLook look = panelLook(compact);
    // The outer column and the body's column each have an inset and have to change together, or
    // their rows would no longer line up.
    m_column->setInset(look.inset);
    if (auto* body = qobject_cast<SignInColumn*>(m_body->content()))
        body->setInset(look.inset);
    if (m_codeInput)
        m_codeInput->setContentsMargins(look.inset, kHeaderGap + kCodeAbove, look.inset, kCodeBelow);
    const qreal titleSize = compact ? 23 : 26;
    // Compared first, so that an unchanged title does not set off another layout pass.
    if (m_title && m_title->style().size != titleSize)
        m_title->setStyle(m_title->style().withSize(titleSize));
    m_panel->layout()->setContentsMargins(0, look.top, 0, look.bottom);

    const int side = int(IconActionButton::diameter);
    const int start = compact ? kBackStartCompact : kBackStartWide;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Geometry set by hand is not mirrored by Qt, so the start side is worked out here: the right
    // edge in a right-to-left layout.
    m_back->setGeometry(rtl ? width() - start - side : start, kBackTop, side, side);
    m_back->setVisible(m_canPop);
    m_back->raise();

    // The form: centred, at most 420 wide, in an area at least the viewport's
    // height less 32, below the back control's band.
    const QSize viewport = m_scroll->viewport()->size();
    const int hpad = compact ? kPagePadCompact : kPagePadWide;
    // A compact viewport of 360 gives 360 - 32 = 328; a wide one of 1000 is capped at 420. A very
    // narrow one gives 0, not a negative width.
    const int formW = std::max(0, std::min(kMaxFormWidth, viewport.width() - 2 * hpad));
    // The size hint stands in when the entrance widget has no height that depends on its width.
    const int formH = m_entrance->heightForWidth(formW) > 0 ? m_entrance->heightForWidth(formW)
                                                            : m_entrance->sizeHint().height();
    const int band = m_canPop ? kBackBand : 0;
    const int block = band + formH;
    // With a viewport 800 high, a form of 500 and the back band of 56, the block is 556 and the
    // area 768. The form's top is 16 + 106 + 56 = 178 and the page is 800 high, so nothing
    // scrolls. A form of 900 makes the area 956 and the page 988, and the top stays at 72.
    const int area = std::max(viewport.height() - 2 * kPageVerticalPad, block);
    const int top = kPageVerticalPad + (area - block) / 2 + band;
    m_page->resize(viewport.width(), area + 2 * kPageVerticalPad);
    m_entrance->setGeometry((viewport.width() - formW) / 2, top, formW, formH);
}

void SignInScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The route is looked up here because the screen is built before it is put on one. Doing this
    // once keeps a later show from moving the focus.
    if (!m_shownOnce) {
        m_shownOnce = true;
        Navigator* nav = Navigator::of(this);
        Route* route = nav ? nav->routeOf(this) : nullptr;
        // The back control needs a page underneath: more than one route, and this one not the
        // lowest.
        m_canPop = nav && route && nav->depth() > 1 && nav->routeAt(0) != route;
        // Typing at once goes into the first field, as in the dialogs. Queued:
        // the navigator hands the focus to the new route after showing it.
        QMetaObject::invokeMethod(this, [self = QPointer<SignInScreen>(this)] {
            if (!self || self->m_fields.isEmpty())
                return;
            // A focus that is already somewhere inside the screen is left where it is.
            QWidget* focus = self->window()->focusWidget();
            if (!focus || !self->isAncestorOf(focus))
                self->m_fields.front()->setFocus(Qt::OtherFocusReason);
        }, Qt::QueuedConnection);
    }
    // Runs on each show, and after m_canPop is known, since the back control and its band depend
    // on it.
    relayout();
}

void SignInScreen::resizeEvent(QResizeEvent*)
{
    relayout();
}

bool SignInScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The form asked for another height, or the viewport changed size.
    if ((watched == m_page && event->type() == QEvent::LayoutRequest)
        || (watched == m_scroll->viewport() && event->type() == QEvent::Resize))
        relayout();
    // The base class returns false, so the page and the viewport still get the event themselves.
    return QWidget::eventFilter(watched, event);
}
