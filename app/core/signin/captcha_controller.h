#pragma once
// The picture captcha that guards every account request which is not a code
// check: it fetches a picture and its identifier from the service and keeps
// the user's answer. Overlapping fetches are allowed; only the latest one may
// change the state. After disposeCaptcha (its screen closed) answers still on
// the way change nothing.
#include "core/base/json.h"
#include "core/signin/sign_in_text_controller.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <optional>

class ApiClient;

class CaptchaController : public QObject
{
    Q_OBJECT
public:
    explicit CaptchaController(ApiClient& api, QObject* parent = nullptr);
    ~CaptchaController() override;

    TextController& answerField() const { return *m_answer; }
    // The picture's bytes as decoded from the answer; none while loading or after a failure.
    const std::optional<QByteArray>& image() const { return m_image; }
    bool loading() const { return m_loading; }
    const QString& captchaId() const { return m_captchaId; }
    int generation() const { return m_generation; }
    bool disposed() const { return m_disposed; }

    // Fetches a new picture (GET /auth/captcha). Never fails with an ApiError;
    // a failed fetch leaves no picture and no identifier.
    QCoro::Task<> loadCaptcha();
    // {"captcha_id": the identifier, "captcha_answer": the answer trimmed}.
    Json captchaBody() const;
    void disposeCaptcha();

Q_SIGNALS:
    void changed();

private:
    QPointer<ApiClient> m_api;
    TextController* m_answer;
    std::optional<QByteArray> m_image;
    bool m_loading = false;
    QString m_captchaId;
    int m_generation = 0;
    bool m_disposed = false;
};
