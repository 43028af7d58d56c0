/*
 * Turns field descriptions into the starting inputs of a form, and filled inputs back into the
 * JSON map to submit. FormInputs::initial sorts fields into texts and selections with isTextKind,
 * and collectFormValues uses the same test and keys to read them back. A typed text is trimmed,
 * tested for being empty, checked by passesFieldCheck and then converted by its type. The first
 * refusal ends the walk but leaves the values gathered so far in the result, so a caller has to
 * ask ok() before using them.
 */
#include "kit/forms/form_values.h"
#include "kit/text/persian.h"

#include <QRegularExpression>
#include <QUrl>

namespace {
QString elementText(const Json& value)
{
    return value.is_null() ? QString() : valueText(value);
}

bool isChoiceKey(const Field& field, const QString& key)
{
    for (const auto& choice : field.choices) {
        if (choice.first == key)
            return true;
    }
    return false;
}
} // namespace

QString initialFieldText(const Field& field)
{
    const Json& v = field.initial;
    if (v.is_array()) {
        QStringList parts;
        // Inside a list a null stays visible as a word, so [1, null] becomes "1, null"; a null as
        // the whole value gives an empty text.
        for (const Json& e : v)
            parts << (e.is_null() ? QStringLiteral("null") : valueText(e));
        return parts.join(QStringLiteral(", "));
    }
    return elementText(v);
}

Json initialFieldSelection(const Field& field)
{
    if (field.type == FieldType::toggle)
        return Json(field.initial.is_boolean() && field.initial.get<bool>());
    if (field.type == FieldType::choice) {
        if (field.initial.is_string() && isChoiceKey(field, fromStd(field.initial.get<std::string>())))
            return field.initial;
        if (!field.choices.empty())
            return Json(toStd(field.choices.front().first));
    }
    // A choice without any choices ends here too; collectFormValues leaves a null selection out of
    // the map.
    return Json();
}

FormInputs FormInputs::initial(const std::vector<Field>& fields)
{
    FormInputs inputs;
    for (const Field& f : fields) {
        if (isTextKind(f.type))
            inputs.texts.insert(f.key, initialFieldText(f));
        else
            inputs.selections.insert(f.key, initialFieldSelection(f));
    }
    return inputs;
}

QString requiredFieldMessage(const QString& label)
{
    return QStringLiteral("«") + label + QStringLiteral("» الزامی است.");
}

QString wholeNumberMessage(const QString& label)
{
    return QStringLiteral("«") + label + QStringLiteral("» باید عدد صحیح باشد.");
}

QString unsignedNumberMessage(const QString& label)
{
    return QStringLiteral("«") + label + QStringLiteral("» باید عدد صحیح بدون علامت باشد.");
}

QString webAddressMessage(const QString& label)
{
    // The Latin parts are isolated so that their slashes and colons keep their order inside the
    // right-to-left sentence.
    return QStringLiteral("«") + label + QStringLiteral("» باید نشانی کاملی با ") + isolateLtr(QStringLiteral("http://"))
        + QStringLiteral(" یا ") + isolateLtr(QStringLiteral("https://")) + QStringLiteral(" باشد.");
}

QString slugMessage(const QString& label)
{
    return QStringLiteral("«") + label + QStringLiteral("» فقط حرف، رقم، «-» و «_» می‌پذیرد؛ بدون فاصله و نشانه‌هایی مانند ")
        + isolateLtr(QStringLiteral("/ ? #")) + QLatin1Char('.');
}

namespace {
bool isWebAddress(const QString& text)
{
    static const QRegularExpression space(QStringLiteral("\\s"));
    if (text.contains(space))
        return false;
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A scheme alone is not enough: "https:" has no host and is refused, and so is a host name
    // without a scheme.
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}
} // namespace

bool passesFieldCheck(FieldCheck check, const QString& text)
{
    switch (check) {
    case FieldCheck::none:
        return true;
    case FieldCheck::webAddress:
        return isWebAddress(text);
    case FieldCheck::imageAddress: {
        // A path on the service itself is accepted besides full addresses. The pattern ends in \z
        // because $ would also match before a final line break.
        static const QRegularExpression servicePath(QStringLiteral("^/api/[^\\s]*\\z"));
        return isWebAddress(text) || servicePath.match(text).hasMatch();
    }
    case FieldCheck::slug: {
        static const QRegularExpression slug(QStringLiteral("^[\\p{L}\\p{N}_-]+\\z"));
        return slug.match(text).hasMatch();
    }
    }
    return true;
}

QStringList splitListText(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[,\u060C\r\n]"));
    QStringList out;
    // "\r" and "\n" each split, so a Windows line break leaves an empty piece between them, which
    // is dropped below.
    for (const QString& piece : text.split(separators)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            out << trimmed;
    }
    return out;
}

std::optional<qint64> readWholeNumber(const QString& text)
{
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+\\z"));
    const QString ascii = normalizeDigits(text);
    // toLongLong ignores surrounding white space, so the pattern is what refuses " 12". It also
    // guarantees at least one digit after the sign.
    if (!wholeNumber.match(ascii).hasMatch())
        return std::nullopt;
    bool ok = false;
    // The pattern sets no limit on length: 9223372036854775808 matches but is one above the
    // largest qint64, so only `ok` reveals it.
    const qint64 n = ascii.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;   // out of range
    return n;
}

FormValues collectFormValues(const std::vector<Field>& fields, const FormInputs& inputs, bool keepEmpty)
{
    FormValues out;
    for (const Field& f : fields) {
        const std::string key = toStd(f.key);
        if (!isTextKind(f.type)) {
            const Json selection = inputs.selections.value(f.key);
            if (selection.is_null())
                continue;
            // An empty choice key counts as nothing chosen unless empty values are kept. A toggle
            // that is off is a real value and is sent either way.
            if (!keepEmpty && selection.is_string() && selection.get<std::string>().empty())
                continue;
            out.values[key] = selection;
            continue;
        }

        // Only records the failure; each caller has to return right after it.
        const auto refuse = [&](const QString& message) {
            out.error = message;
            out.errorKey = f.key;
        };
        const QString typed = inputs.texts.value(f.key);
        // Spaces can belong to a password, so it is neither trimmed here nor taken as empty when
        // it holds only spaces.
        const QString text = f.type == FieldType::password ? typed : typed.trimmed();
        if (text.isEmpty()) {
            if (f.required) {
                refuse(requiredFieldMessage(f.label));
                return out;
            }
            // A number has no empty form, so it is left out even with keepEmpty, while a list
            // becomes [] and other texts become "".
            if (!keepEmpty || f.type == FieldType::number)
                continue;
            out.values[key] = f.type == FieldType::list ? Json::array() : Json("");
            continue;
        }
        if (!passesFieldCheck(f.check, text)) {
            // Both address checks share one message.
            refuse(f.check == FieldCheck::slug ? slugMessage(f.label) : webAddressMessage(f.label));
            return out;
        }

        switch (f.type) {
        case FieldType::number: {
            const auto n = readWholeNumber(text);
            if (!n) {
                refuse(wholeNumberMessage(f.label));
                return out;
            }
            // The sign is tested after the number was read, so "-5" gets the message about signs
            // and "abc" the one about whole numbers. The text is known to be non-empty here, which
            // front() needs.
            if (text.front() == QLatin1Char('-') || text.front() == QLatin1Char('+')) {
                refuse(unsignedNumberMessage(f.label));
                return out;
            }
            out.values[key] = *n;
            break;
        }
        case FieldType::list: {
            Json list = Json::array();
            for (const QString& piece : splitListText(text))
                list.push_back(toStd(piece));
            out.values[key] = std::move(list);
            break;
        }
        default:
            out.values[key] = toStd(text);
            break;
        }
    }
    return out;
}
