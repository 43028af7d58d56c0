/*
 * Fetches a captcha picture with its identifier and pairs them with the typed answer for a request
 * body. Each load takes a new generation number, empties the state, signals, waits for the
 * service, and stores the result only while its number is still the latest. Disposal is final and
 * silences both the controller and its answer.
 */
#include "core/signin/captcha_controller.h"
#include "core/service/auth_api.h"
#include "core/service/api_client.h"

CaptchaController::CaptchaController(ApiClient& api, QObject* parent)
    : QObject(parent), m_api(&api), m_answer(new TextController(this))
{
}

CaptchaController::~CaptchaController() = default;

QCoro::Task<> CaptchaController::loadCaptcha()
{
    if (m_disposed)
        co_return;
    // With two loads under way the first holds 1 and the second 2; when the first resumes it finds
    // 2 and leaves without touching the loading flag, which now belongs to the second.
    const int g = ++m_generation;
    m_loading = true;
    m_image.reset();
    m_captchaId.clear();
    m_answer->clear();
    Q_EMIT changed();

    // The controller may be destroyed during the wait, so after it no member may be touched before
    // this pointer is checked.
    QPointer<CaptchaController> self(this);
    QPointer<ApiClient> api = m_api;
    std::optional<Json> data;
    std::optional<QByteArray> bytes;
    if (api) {
        try {
            const AuthApi auth(*api);
            data = co_await auth.captcha();
        } catch (const ApiError&) {
            // A failed fetch shows the retry text; nothing else is reported.
        }
    }
    if (!self || self->m_disposed || self->m_generation != g)
        co_return; // a newer fetch or the closing owner has taken over
    if (data) {
        QString encoded;
        if (data->is_object()) {
            const auto it = data->find("image");
            if (it != data->end() && it->is_string())
                encoded = fromStd(it->get<std::string>());
        }
        // Strict RFC 4648: anything else (a non-ASCII character included) is no picture.
        const auto decoded = QByteArray::fromBase64Encoding(encoded.toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
        // A failed decode leaves the identifier empty, as cleared at the start.
        if (decoded) {
            QString id;
            if (data->is_object()) {
                const auto it = data->find("captcha_id");
                if (it != data->end() && it->is_string())
                    id = fromStd(it->get<std::string>());
            }
            m_captchaId = id;
            if (!decoded.decoded.isEmpty())
                bytes = decoded.decoded;
        }
    }
    if (bytes)
        m_image = bytes;
    // Cleared before the signal, since listeners read the flag while handling it.
    m_loading = false;
    Q_EMIT changed();
}

Json CaptchaController::captchaBody() const
{
    Json body = Json::object();
    body["captcha_id"] = toStd(m_captchaId);
    body["captcha_answer"] = toStd(m_answer->text().trimmed());
    return body;
}

void CaptchaController::disposeCaptcha()
{
    if (m_disposed)
        return;
    m_disposed = true;
    // From here on neither the answer nor the controller notifies anybody.
    m_answer->blockSignals(true);
    blockSignals(true);
}
