// The form dialog's value collector and the other pure functions of the
// feedback, dialog and list views.
#include "probe/probe.h"
#include "kit/field.h"
#include "kit/form_values.h"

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
    FormInputs inputs = FormInputs::initial(fields);
    if (typed.is_object()) {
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
    }
    const FormValues result = collectFormValues(fields, inputs, keepEmpty);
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
    Json out = Json::array();
    for (const QString& s : splitListText(Probe::text(a, 0)))
        out.push_back(toStd(s));
    return out;
});

QV_PROBE_FUNCTION("readWholeNumber", [](const std::vector<Json>& a) {
    const auto n = readWholeNumber(Probe::text(a, 0));
    return n ? Json(*n) : Json();
});
