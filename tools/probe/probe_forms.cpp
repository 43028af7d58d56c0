// The form dialog's value collector and the other pure functions of the
// feedback, dialog and list views.
#include "probe/probe.h"
#include "probe/probe_writes.h"
#include "kit/forms/field.h"
#include "kit/forms/form_values.h"
#include "kit/lists/empty_state.h"
#include "kit/lists/paged_list_state.h"
#include "kit/controls/pulsing_dot.h"
#include "kit/layers/run_with_snack.h"
#include "kit/controls/skeleton.h"
#include "kit/layers/snack_bar.h"

#include <QLinearGradient>

namespace {
// A field descriptor: {"key", "label", "type" ("text" or "FieldType.text"),
// "initial", "required", "choices" ({value: label} or [[value, label]...]), "hint"}.
Field readField(const Json& j)
{
    Field f;
    if (!j.is_object())
        return f;
    f.key = fromStd(j.value("key", std::string()));
    f.label = fromStd(j.value("label", std::string()));
    f.type = fieldTypeFromName(fromStd(j.value("type", std::string("text")))).value_or(FieldType::text);
    f.initial = j.value("initial", Json());
    f.required = j.value("required", false);
    const Json choices = j.value("choices", Json());
    if (choices.is_object()) {
        for (const auto& [value, label] : choices.items())
            f.choices.emplace_back(fromStd(value), label.is_string() ? fromStd(label.get<std::string>()) : fromStd(label.dump()));
    } else if (choices.is_array()) {
        for (const Json& pair : choices) {
            if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string())
                f.choices.emplace_back(fromStd(pair[0].get<std::string>()), fromStd(pair[1].get<std::string>()));
        }
    }
    if (j.contains("hint") && j["hint"].is_string())
        f.hint = fromStd(j["hint"].get<std::string>());
    return f;
}

// The inputs as the dialog opens on `fields`, with what `typed` gives put in:
// a key → the text left in a text input, or the selection of a toggle or choice.
FormInputs typedInputs(const std::vector<Field>& fields, const Json& typed)
{
    FormInputs inputs = FormInputs::initial(fields);
    if (!typed.is_object())
        return inputs;
    for (const Field& f : fields) {
        const std::string key = toStd(f.key);
        if (!typed.contains(key))
            continue;
        const Json& v = typed[key];
        if (isTextKind(f.type))
            inputs.texts.insert(f.key, v.is_string() ? fromStd(v.get<std::string>()) : fromStd(v.dump()));
        else
            inputs.selections.insert(f.key, v);
    }
    return inputs;
}

QHash<QString, ProbeForm>& forms()
{
    static QHash<QString, ProbeForm> all;
    return all;
}

QHash<QString, std::function<bool(const Json&)>>& keepEmptyRules()
{
    static QHash<QString, std::function<bool(const Json&)>> all;
    return all;
}

QHash<QString, ProbeAction>& actions()
{
    static QHash<QString, ProbeAction> all;
    return all;
}

std::vector<Field> readFields(const Json& j)
{
    std::vector<Field> out;
    if (j.is_array())
        for (const Json& e : j)
            out.push_back(readField(e));
    return out;
}
} // namespace

// formValues FIELDS_JSON INPUTS_JSON [KEEP_EMPTY]: inputs map a key to the typed
// text (text kinds) or to the selection (toggle, choice); a missing key keeps
// the input as the dialog opened it. Prints {"values": {...}} or
// {"errors": {key: message}} for the first failing field.
QV_PROBE_FUNCTION("formValues", [](const std::vector<Json>& a) {
    const std::vector<Field> fields = readFields(Probe::arg(a, 0));
    const Json typed = Probe::arg(a, 1);
    const bool keepEmpty = Probe::arg(a, 2) == Json(true);
    const FormValues result = collectFormValues(fields, typedInputs(fields, typed), keepEmpty);
    if (!result.ok())
        return Json{{"errors", Json{{toStd(result.errorKey), toStd(result.error)}}}};
    return Json{{"values", result.values}};
});

// formInitial FIELDS_JSON: the texts and selections the inputs start with.
QV_PROBE_FUNCTION("formInitial", [](const std::vector<Json>& a) {
    Json out = Json::object();
    for (const Field& f : readFields(Probe::arg(a, 0)))
        out[toStd(f.key)] = isTextKind(f.type) ? Json(toStd(initialFieldText(f))) : initialFieldSelection(f);
    return out;
});

QV_PROBE_FUNCTION("fieldTypeName", [](const std::vector<Json>& a) {
    const auto type = fieldTypeFromName(Probe::text(a, 0));
    return type ? Json(toStd(fieldTypeName(*type))) : Json();
});

QV_PROBE_FUNCTION("isLtrFieldKey", [](const std::vector<Json>& a) { return Json(isLtrFieldKey(Probe::text(a, 0))); });

// fieldTextDirection FIELD_JSON TEXT: "ltr" or "rtl" inside a right-to-left form.
QV_PROBE_FUNCTION("fieldTextDirection", [](const std::vector<Json>& a) {
    const Qt::LayoutDirection d = fieldTextDirection(readField(Probe::arg(a, 0)), Probe::text(a, 1), Qt::RightToLeft);
    return Json(d == Qt::RightToLeft ? "rtl" : "ltr");
});

QV_PROBE_FUNCTION("splitListText", [](const std::vector<Json>& a) {
    return Probe::textArray(splitListText(Probe::text(a, 0)));
});

QV_PROBE_FUNCTION("readWholeNumber", [](const std::vector<Json>& a) {
    const auto n = readWholeNumber(Probe::text(a, 0));
    return n ? Json(*n) : Json();
});

// ---- feedback and lists ----------------------------------------------------------

// snackBarWidth WINDOW_WIDTH
QV_PROBE_FUNCTION("snackBarWidth", [](const std::vector<Json>& a) {
    const Json w = Probe::arg(a, 0);
    return Json(snackBarWidth(w.is_number() ? w.get<double>() : 0));
});

// successMessageOf ANSWER [SUCCESS_TEXT]: what runWithSnack shows on success (null: nothing).
QV_PROBE_FUNCTION("successMessageOf", [](const std::vector<Json>& a) {
    const Json own = Probe::arg(a, 1);
    const auto text = successMessageOf(Probe::arg(a, 0), own.is_string() ? std::optional(fromStd(own.get<std::string>()))
                                                                          : std::nullopt);
    return text ? Json(toStd(*text)) : Json();
});

// pagedListPage REPLY [SHOWN_BEFORE] [APPEND]: the rows a page adds and whether
// more follow: {"items": [...], "count": n, "hasMore": bool, "nextOffset": n}.
QV_PROBE_FUNCTION("pagedListPage", [](const std::vector<Json>& a) {
    const Json reply = Probe::arg(a, 0);
    const Json before = Probe::arg(a, 1);
    const bool append = Probe::arg(a, 2) == Json(true);
    const size_t shownBefore = append && before.is_number_integer() ? size_t(std::max<qint64>(0, before.get<qint64>())) : 0;
    const std::vector<Json> page = pagedListPageItems(reply);
    const size_t count = shownBefore + page.size();
    const Json total = reply.is_object() ? reply.value("total", Json()) : Json();
    return Json{{"items", page}, {"count", count}, {"hasMore", pagedListHasMore(total, page.size(), count)},
                {"nextOffset", count}, {"limit", PagedListState::kPageSize}};
});

// skeletonShimmer T [WIDTH HEIGHT] [TINT]: the shimmer's gradient line and colours at clock value T.
QV_PROBE_FUNCTION("skeletonShimmer", [](const std::vector<Json>& a) {
    const double t = Probe::arg(a, 0).is_number() ? Probe::arg(a, 0).get<double>() : 0;
    const double w = Probe::arg(a, 1).is_number() ? Probe::arg(a, 1).get<double>() : 100;
    const double h = Probe::arg(a, 2).is_number() ? Probe::arg(a, 2).get<double>() : 100;
    const QColor tint = Probe::arg(a, 3).is_string() ? QColor(Probe::text(a, 3)) : Skeleton::defaultTint();
    const QLinearGradient g = Skeleton::shimmerGradient(tint, QSizeF(w, h), t);
    Json stops = Json::array();
    for (const auto& [at, colour] : g.stops())
        stops.push_back(Json{at, toStd(colour.name(QColor::HexArgb))});
    return Json{{"start", {g.start().x(), g.start().y()}}, {"end", {g.finalStop().x(), g.finalStop().y()}}, {"stops", stops}};
});

// emptyStateBadge T: the rings (diameter, opacity) and the disc's shift at clock value T.
QV_PROBE_FUNCTION("emptyStateBadge", [](const std::vector<Json>& a) {
    const double t = Probe::arg(a, 0).is_number() ? Probe::arg(a, 0).get<double>() : 0;
    Json rings = Json::array();
    for (double phase : {0.0, 0.5})
        rings.push_back(Json{{"diameter", EmptyStateBadge::ringDiameter(t, phase)}, {"opacity", EmptyStateBadge::ringOpacity(t, phase)}});
    return Json{{"rings", rings}, {"discShift", EmptyStateBadge::discShift(t)}};
});

// pulsingDot SIZE T: the halo's diameter and opacity.
QV_PROBE_FUNCTION("pulsingDot", [](const std::vector<Json>& a) {
    const double size = Probe::arg(a, 0).is_number() ? Probe::arg(a, 0).get<double>() : 6;
    const double t = Probe::arg(a, 1).is_number() ? Probe::arg(a, 1).get<double>() : 0;
    return Json{{"haloDiameter", PulsingDot::haloDiameter(size, t)}, {"haloOpacity", PulsingDot::haloOpacity(t)}};
});

// ---- the screens' writes ---------------------------------------------------------

bool Probe::addForm(const char* name, ProbeForm form)
{
    forms().insert(QString::fromUtf8(name), std::move(form));
    return true;
}

bool Probe::addFormKeepEmptyRule(const char* name, std::function<bool(const Json& context)> rule)
{
    keepEmptyRules().insert(QString::fromUtf8(name), std::move(rule));
    return true;
}

bool Probe::addAction(const char* name, ProbeAction action)
{
    actions().insert(QString::fromUtf8(name), std::move(action));
    return true;
}

Json Probe::requestLine(const ServiceRequest& request)
{
    QString path = request.path;
    if (request.query && !request.query->empty()) {
        QStringList parts;
        for (const auto& [key, value] : *request.query)
            parts << key + QLatin1Char('=') + value;
        path += QLatin1Char('?') + parts.join(QLatin1Char('&'));
    }
    return Json::array({toStd(request.method), toStd(path), request.body.value_or(Json())});
}

namespace {
Json unknown(const char* kind, const QString& name, const QStringList& known)
{
    QStringList names = known;
    names.sort();
    return Json{{"failure", toStd(QStringLiteral("unknown %1 %2; known: %3")
                                      .arg(QString::fromUtf8(kind), name, names.join(QStringLiteral(", "))))}};
}
} // namespace

// form NAME CONTEXT_JSON INPUTS_JSON (see probe_writes.h)
QV_PROBE_FUNCTION("form", [](const std::vector<Json>& a) {
    const QString name = Probe::text(a, 0);
    const auto it = forms().constFind(name);
    if (it == forms().constEnd())
        return unknown("form", name, forms().keys());
    const Json context = Probe::arg(a, 1);
    const std::vector<Field> fields = it->fields ? it->fields(context) : std::vector<Field>();
    const auto rule = keepEmptyRules().constFind(name);
    const bool keepEmpty = rule != keepEmptyRules().constEnd() ? (*rule)(context) : it->keepEmpty;
    const FormValues collected = collectFormValues(fields, typedInputs(fields, Probe::arg(a, 2)), keepEmpty);
    Json out = Json::object();
    if (it->title)
        out["title"] = toStd(it->title(context));
    if (!collected.ok()) {
        out["refused"] = toStd(collected.error);
        return out;
    }
    const ProbeSubmit submitted = it->submit ? it->submit(context, collected.values) : ProbeSubmit();
    if (!submitted.refused.isEmpty()) {
        out["refused"] = toStd(submitted.refused);
        return out;
    }
    out["request"] = submitted.request ? Probe::requestLine(*submitted.request) : Json();
    return out;
});

// action NAME CONTEXT_JSON (see probe_writes.h)
QV_PROBE_FUNCTION("action", [](const std::vector<Json>& a) {
    const QString name = Probe::text(a, 0);
    const auto it = actions().constFind(name);
    if (it == actions().constEnd())
        return unknown("action", name, actions().keys());
    const std::optional<ServiceRequest> request = (*it)(Probe::arg(a, 1));
    return Json{{"request", request ? Probe::requestLine(*request) : Json()}};
});
