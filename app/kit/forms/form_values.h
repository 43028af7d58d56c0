#pragma once
// The value collection of the form dialog, apart from any view: the initial
// texts and selections of the inputs, and the checks and normalisation that
// turn what was typed into the map sent to the service.
#include "kit/forms/field.h"
#include <QHash>
#include <QString>
#include <vector>

// The text a text input starts with: a list joined with ", ", any other value's
// text form (a number as its digits), the empty text for none.
QString initialFieldText(const Field& field);

// The selection a toggle or choice starts with: for a toggle, true exactly when
// `initial` is true; for a choice, `initial` when it is one of the choices'
// keys, else the first key, else none (null).
Json initialFieldSelection(const Field& field);

// What the inputs hold: the text of every text-kind field and the selection
// of every toggle and choice, keyed by the field's key.
struct FormInputs
{
    QHash<QString, QString> texts;
    QHash<QString, Json> selections;   // null = no selection

    // The inputs as the dialog opens on `fields`.
    static FormInputs initial(const std::vector<Field>& fields);
};

struct FormValues
{
    Json values = Json::object();   // key -> value, in field order
    QString error;                  // the message of the first failing field, "" when all passed
    QString errorKey;               // that field's key

    bool ok() const { return error.isEmpty(); }
};

QString requiredFieldMessage(const QString& label);   // «label» الزامی است.
QString wholeNumberMessage(const QString& label);     // «label» باید عدد صحیح باشد.
QString unsignedNumberMessage(const QString& label);  // «label» باید عدد صحیح بدون علامت باشد.
QString webAddressMessage(const QString& label);      // «label» باید نشانی کاملی با http:// یا https:// باشد.
QString slugMessage(const QString& label);            // «label» فقط حرف، رقم، «-» و «_» می‌پذیرد.

// Whether a filled, trimmed text passes `check`.
bool passesFieldCheck(FieldCheck check, const QString& text);

// Splits a list input at ",", "،" and line breaks, trims every piece and
// drops empty ones.
QStringList splitListText(const QString& text);

// Reads a whole number with an optional sign, after turning Persian and
// Arabic-Indic digits into ASCII ones; none when the text is not one.
std::optional<qint64> readWholeNumber(const QString& text);

// Walks `fields` in order and builds the submitted map; stops at the first
// field that fails its check. A missing text counts as empty, a missing
// selection as none. A number field holds a count, a year, a duration, a
// limit or a position: it is refused with a sign. A text with a
// `FieldCheck` is refused when it does not pass it.
FormValues collectFormValues(const std::vector<Field>& fields, const FormInputs& inputs, bool keepEmpty);
