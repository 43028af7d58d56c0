// Pure functions of the sign-in screen, its code field and its poster wall.
#include "probe/probe.h"
#include "core/signin/code_field.h"
#include "core/signin/poster_wall.h"
#include "core/service/auth_api.h"
#include "core/signin/sign_in_form.h"

namespace {
QString field(const Json& fields, const char* key)
{
    if (!fields.is_object() || !fields.contains(key))
        return QString();
    const Json& v = fields[key];
    return v.is_string() ? fromStd(v.get<std::string>()) : fromStd(v.dump());
}

// The captcha pair as the captcha controller adds it: the answer trimmed.
Json captchaOf(const Json& fields)
{
    return Json{{"captcha_id", toStd(field(fields, "captcha_id"))},
                {"captcha_answer", toStd(field(fields, "captcha_answer").trimmed())}};
}

QList<Title> titlesWithPosters(const Json& urls)
{
    QList<Title> out;
    if (!urls.is_array())
        return out;
    for (const Json& u : urls) {
        Title t = titleStub(QString::number(out.size()));
        if (u.is_string() && !u.get<std::string>().empty())
            t.posterUrl = fromStd(u.get<std::string>());
        out << t;
    }
    return out;
}
} // namespace

// otpDigitsFormatter TEXT: what the code field keeps of a typed or pasted text.
QV_PROBE_FUNCTION("otpDigitsFormatter", [](const std::vector<Json>& a) {
    return Json(toStd(otpDigitsFormatter(Probe::text(a, 0))));
});

// signInCode TEXT: a code as it is sent (trimmed, digits made ASCII).
QV_PROBE_FUNCTION("signInCode", [](const std::vector<Json>& a) { return Json(toStd(signInCode(Probe::text(a, 0)))); });

// otpBoxLayout WIDTH [COUNT]: {"side", "height", "gap", "row_width"} of the code boxes.
QV_PROBE_FUNCTION("otpBoxLayout", [](const std::vector<Json>& a) {
    const Json w = Probe::arg(a, 0);
    const Json n = Probe::arg(a, 1);
    const OtpBoxLayout l = otpBoxLayout(w.is_number() ? w.get<double>() : 0, n.is_number() ? n.get<int>() : 6);
    return Json{{"side", l.side}, {"height", l.height}, {"gap", l.gap}, {"row_width", l.rowWidth()}};
});

// posterWallGeometry W H: the wall's poster size, diagonal, rows, posters per row and drift period.
QV_PROBE_FUNCTION("posterWallGeometry", [](const std::vector<Json>& a) {
    const Json w = Probe::arg(a, 0);
    const Json h = Probe::arg(a, 1);
    const PosterWallGeometry g = posterWallGeometry(w.is_number() ? w.get<double>() : 0, h.is_number() ? h.get<double>() : 0);
    return Json{{"poster_width", g.posterWidth}, {"poster_height", g.posterHeight}, {"gap", g.gap},
                {"diagonal", g.diagonal}, {"rows", g.rows}, {"per_row", g.perRow},
                {"box", Json::array({g.box.width(), g.box.height()})}, {"period", g.period}};
});

// posterWallRow ROW COUNT [POSTERS]: the address indices of the row's first posters (16 by default).
QV_PROBE_FUNCTION("posterWallRow", [](const std::vector<Json>& a) {
    const Json r = Probe::arg(a, 0);
    const Json n = Probe::arg(a, 1);
    const Json k = Probe::arg(a, 2);
    Json out = Json::array();
    const int posters = k.is_number() ? k.get<int>() : 16;
    for (int i = 0; i < posters; ++i)
        out.push_back(posterWallAddressIndex(r.is_number() ? r.get<int>() : 0, i, n.is_number() ? n.get<int>() : 0));
    return out;
});

// posterWallMotion T PERIOD: the row shifts of rows 0 and 1 and the pulse scale at animation value T.
QV_PROBE_FUNCTION("posterWallMotion", [](const std::vector<Json>& a) {
    const Json t = Probe::arg(a, 0);
    const Json l = Probe::arg(a, 1);
    const double tv = t.is_number() ? t.get<double>() : 0;
    const double lv = l.is_number() ? l.get<double>() : 0;
    return Json{{"even_shift", posterWallRowShift(0, tv, lv)}, {"odd_shift", posterWallRowShift(1, tv, lv)},
                {"scale", posterWallScale(tv)}};
});

// authPosterUrls BANNER_URLS TITLE_URLS: the wall's poster list from the poster addresses of
// the banners and of the sections' titles.
QV_PROBE_FUNCTION("authPosterUrls", [](const std::vector<Json>& a) {
    const QStringList urls = authPosterUrlsOf(titlesWithPosters(Probe::arg(a, 0)), titlesWithPosters(Probe::arg(a, 1)));
    Json out = Json::array();
    for (const QString& u : urls)
        out.push_back(toStd(u));
    return out;
});

// signInRequest STATE FIELDS: the request a submission sends in a state:
// "password", "register", "reset", "verify", "password_reset" (the verify steps'
// code checks) or "resend" (a code request from the verify step, FIELDS.purpose).
// FIELDS: identifier, password, email, username, display_name, code, purpose,
// captcha_id, captcha_answer. Prints {"path", "body"}; a registration password
// under 8 characters prints {"error"} instead, as nothing is sent.
QV_PROBE_FUNCTION("signInRequest", [](const std::vector<Json>& a) {
    const QString state = Probe::text(a, 0);
    const Json f = Probe::arg(a, 1);
    auto described = [](const ServiceRequest& request) {
        return Json{{"path", toStd(request.path)}, {"body", request.body.value_or(Json())}};
    };
    if (state == QLatin1String("password"))
        return described(AuthRequests::login(field(f, "identifier"), field(f, "password"), captchaOf(f)));
    if (state == QLatin1String("register")) {
        if (isShortPassword(field(f, "password")))
            return Json{{"error", toStd(SignInText::shortPassword)}};
        return described(AuthRequests::registerAccount(field(f, "email"), field(f, "password"), field(f, "username"),
                                                       field(f, "display_name"), captchaOf(f)));
    }
    if (state == QLatin1String("reset"))
        return described(AuthRequests::requestCode(field(f, "email"), kPasswordResetPurpose, captchaOf(f)));
    if (state == QLatin1String("resend"))
        return described(AuthRequests::requestCode(field(f, "identifier"), field(f, "purpose"), captchaOf(f)));
    if (state == QLatin1String("verify"))
        return described(AuthRequests::verifyCode(field(f, "identifier"), kVerifyPurpose, field(f, "code")));
    if (state == QLatin1String("password_reset"))
        return described(AuthRequests::resetPassword(field(f, "identifier"), field(f, "code"), field(f, "password")));
    return Json{{"error", "unknown state"}};
});

// signInHeader MODE [PURPOSE IDENTIFIER]: the title and subtitle of a mode or of a verify step.
QV_PROBE_FUNCTION("signInHeader", [](const std::vector<Json>& a) {
    const SignIn::Mode mode = modeFromName(Probe::text(a, 0)).value_or(SignIn::Mode::password);
    std::optional<VerifyStep> step;
    if (!Probe::text(a, 1).isEmpty())
        step = VerifyStep{Probe::text(a, 2), Probe::text(a, 1)};
    const SignInHeader h = signInHeader(mode, step);
    const SignInButtonLook b = signInButtonLook(mode, step);
    return Json{{"mode", toStd(modeText(mode))},
                {"title", toStd(h.title)},
                {"subtitle", toStd(h.subtitle)},
                {"button", toStd(b.label)},
                {"icon", toStd(b.iconName)}};
});
