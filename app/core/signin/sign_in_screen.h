#pragma once
// The one screen for signing in with a password, creating an account and
// resetting a forgotten password; the last two continue in a verify step
// where the user types the six-digit code the service sent. It always opens
// in password mode, loads a captcha at once, and closes after a successful
// sign-in has been handed to the AppState (completeSignIn) and its
// synchronisation has ended. Behind the form lies the poster wall.
#include "core/base/json.h"
#include "core/signin/sign_in_form.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <optional>

class AppState;
class CaptchaBox;
class CaptchaController;
class FadeSlideIn;
class IconActionButton;
class OtpCodeField;
class PrimaryButton;
class QScrollArea;
class SignInBackdrop;
class SignInButton;
class SignInColumn;
class SignInSizeBox;
class SignInSwitcher;
class SignInTextField;
class SurfacePanel;
class TextController;
class TextView;

class SignInScreen : public QWidget
{
    Q_OBJECT
public:
    explicit SignInScreen(AppState& state, QWidget* parent = nullptr);
    ~SignInScreen() override;

    // ---- state ----------------------------------------------------------------
    SignIn::Mode mode() const { return m_mode; }
    const std::optional<VerifyStep>& verifyStep() const { return m_verifyStep; }
    bool captchaForResend() const { return m_captchaForResend; }
    bool busy() const { return m_busy; }
    bool showPassword() const { return m_showPassword; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    const std::optional<QString>& noticeText() const { return m_noticeText; }
    // Not closing and not closed.
    bool isOpen() const;

    TextController& identifierField() const { return *m_identifier; }
    TextController& passwordField() const { return *m_password; }
    TextController& emailField() const { return *m_email; }
    TextController& usernameField() const { return *m_username; }
    TextController& displayNameField() const { return *m_displayName; }
    TextController& codeField() const { return *m_code; }
    CaptchaController& captcha() const { return *m_captcha; }

    // ---- actions ----------------------------------------------------------------
    // Mode buttons and links, and "back" from the verify step (with the current mode).
    void switchMode(SignIn::Mode target);
    // The primary button and the Enter key: one submission at a time.
    void submitForm();
    // "Send the code again": the first tap shows the captcha, the next sends.
    void resendCode();
    void setShowPassword(bool shown);
    // Closes the screen without signing in.
    void closePage();

    // ---- views (tests and the gallery) --------------------------------------------
    SignInBackdrop* backdrop() const { return m_backdrop; }
    PrimaryButton* primaryButton() const { return m_primary; }
    IconActionButton* backButton() const { return m_back; }
    SurfacePanel* panel() const { return m_panel; }
    SignInSwitcher* bodySwitcher() const { return m_body; }
    SignInSwitcher* footerSwitcher() const { return m_footer; }
    TextView* titleView() const;
    TextView* subtitleView() const;
    // Present only in the states that show them.
    CaptchaBox* captchaBox() const;
    OtpCodeField* codeInput() const;
    QList<SignInTextField*> textFields() const;
    QWidget* noticeView() const;
    QWidget* errorView() const;
    SignInButton* footerButton(const QString& label) const;

    // Previews: a pending code check shown without a request.
    void showVerifyStepForPreview(const VerifyStep& step, const std::optional<QString>& notice);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class BusyAction { submit, resend };

    QCoro::Task<> runBusy(BusyAction action);
    QCoro::Task<> submitAction();
    QCoro::Task<> withCaptcha(BusyAction action);
    QCoro::Task<> submitCredentials(Json captcha);
    QCoro::Task<> requestCode(QString identifier, QString purpose, Json captcha);
    QCoro::Task<> finishSignIn(Json answer);
    void enterVerifyStep(const Json& answer, const QString& purpose, const QString& sentIdentifier);
    void reloadCaptcha();

    QString stateKey() const;
    void refresh();
    void rebuildBody();
    void rebuildFooter();
    void updateBusyViews();
    void updateMessages();
    void updatePosters();
    void relayout();
    bool isCompact() const;
    // The part of the backdrop the entered panel covers opaquely.
    QRegion panelStillArea() const;

    QPointer<AppState> m_state;
    SignIn::Mode m_mode = SignIn::Mode::password;
    std::optional<VerifyStep> m_verifyStep;
    bool m_captchaForResend = false;
    bool m_busy = false;
    bool m_showPassword = false;
    std::optional<QString> m_errorText;
    std::optional<QString> m_noticeText;
    bool m_closed = false;
    bool m_shownOnce = false;
    bool m_canPop = false;

    TextController* m_identifier;
    TextController* m_password;
    TextController* m_email;
    TextController* m_username;
    TextController* m_displayName;
    TextController* m_code;
    CaptchaController* m_captcha;

    SignInBackdrop* m_backdrop;
    QScrollArea* m_scroll;
    QWidget* m_page;
    FadeSlideIn* m_entrance;
    SurfacePanel* m_panel;
    SignInColumn* m_column;
    SignInSwitcher* m_body;
    SignInSizeBox* m_notice;
    SignInSizeBox* m_error;
    PrimaryButton* m_primary;
    SignInSwitcher* m_footer;
    IconActionButton* m_back;

    // Views of the current body and footer (owned by them).
    QPointer<TextView> m_title;
    QPointer<TextView> m_subtitle;
    QPointer<CaptchaBox> m_captchaBox;
    QPointer<OtpCodeField> m_codeInput;
    QList<QPointer<SignInTextField>> m_fields;
    QPointer<SignInButton> m_resendLink;
};
