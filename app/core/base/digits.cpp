/*
 * Gives numbers and JSON values one shared text form and swaps digits between ASCII and Persian.
 * The typed formatPersianDigits overloads first make a QString, through valueText, realText or
 * Qt's own conversions, and then pass it to the QString overload, the one place where Persian
 * digits and the decimal separator are put in. normalizeDigits goes the other way, for digits
 * alone.
 */
#include "core/base/digits.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <cmath>

namespace {
constexpr char16_t kPersianZero = 0x06F0;
constexpr char16_t kDecimalSeparator = 0x066B;

// Shortest decimal text that reads back as the same double, with ".0" for a
// whole number and the exponent form outside [1e-6, 1e21).
QString realText(double v)
{
    // NaN and the infinities are settled first: their to_chars text has no exponent for the code
    // below to split at.
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    // Zero would otherwise fall under mag < 1e-6 and take the exponent form. signbit is needed
    // because -0.0 compares equal to 0.
    if (v == 0)
        return std::signbit(v) ? QStringLiteral("-0.0") : QStringLiteral("0.0");
    char buf[64];
    const double mag = std::fabs(v);
    if (mag >= 1e21 || mag < 1e-6) {
        auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
        std::string s(buf, res.ptr);
        // "1e-07" -> "1e-7", "1.5e+21" stays with its sign.
        const auto e = s.find('e');
        std::string mant = s.substr(0, e);
        std::string exp = s.substr(e + 1);
        // to_chars writes the exponent's sign even when it is positive, so the first character is
        // the sign and the rest are digits.
        char sign = exp[0];
        std::string digits = exp.substr(1);
        while (digits.size() > 1 && digits[0] == '0')
            digits.erase(0, 1);
        return QString::fromStdString(mant + "e" + sign + digits);
    }
    // The shortest digits that read back as v, laid out without an exponent
    // (a fixed-format conversion would give every binary digit of a large
    // whole number: 2^60 as 1152921504606846976 rather than 1152921504606847000).
    auto res = std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::scientific);
    const std::string sci(buf, res.ptr);
    const auto e = sci.find('e');
    std::string digits = sci.substr(0, e);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int exponent = std::stoi(sci.substr(e + 1));
    std::string out;
    if (exponent >= 0) {
        // The point goes after exponent + 1 digits, with zeros filling any shortfall: 1.2345e+02
        // gives 123.45 and 5e+02 gives 500.0.
        const size_t whole = size_t(exponent) + 1;
        if (digits.size() <= whole)
            out = digits + std::string(whole - digits.size(), '0') + ".0";
        else
            out = digits.substr(0, whole) + "." + digits.substr(whole);
    } else {
        // 5e-02 has exponent -2, so one zero stands between the point and the digits: 0.05.
        out = "0." + std::string(size_t(-exponent - 1), '0') + digits;
    }
    // The digits came from mag, so the sign is put back here.
    if (v < 0)
        out.insert(out.begin(), '-');
    return QString::fromStdString(out);
}

bool isAsciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }
} // namespace

QString valueText(double value) { return realText(value); }

QString valueText(const Json& value)
{
    if (value.is_string())
        return fromStd(value.get<std::string>());
    // This test holds for unsigned values too; reading those as quint64 keeps the ones above the
    // qint64 range.
    if (value.is_number_integer())
        return value.is_number_unsigned() ? QString::number(value.get<quint64>())
                                          : QString::number(value.get<qint64>());
    if (value.is_number_float())
        return realText(value.get<double>());
    if (value.is_null())
        return QStringLiteral("null");
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    return fromStd(value.dump());
}

QString formatPersianDigits(const QString& text)
{
    QString out = text;
    // Separators go first, while the neighbours are still ASCII digits. A point at either end of
    // the text, or beside anything but a digit, stays a point.
    for (int i = 1; i + 1 < out.size(); ++i) {
        if (out[i] == QLatin1Char('.') && isAsciiDigit(out[i - 1]) && isAsciiDigit(out[i + 1]))
            out[i] = QChar(kDecimalSeparator);
    }
    for (QChar& c : out) {
        if (isAsciiDigit(c))
            c = QChar(char16_t(kPersianZero + (c.unicode() - '0')));
    }
    return out;
}

QString formatPersianDigits(const char* text) { return formatPersianDigits(QString::fromUtf8(text)); }
QString formatPersianDigits(int value) { return formatPersianDigits(QString::number(value)); }
QString formatPersianDigits(qint64 value) { return formatPersianDigits(QString::number(value)); }
QString formatPersianDigits(double value) { return formatPersianDigits(realText(value)); }
QString formatPersianDigits(const Json& value) { return formatPersianDigits(valueText(value)); }

QString normalizeDigits(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        // Both digit blocks start at a multiple of 16, so the low four bits are the digit: U+06F5
        // and U+0665 both give 5. The separator U+066B lies outside both ranges and is kept.
        if ((u >= 0x06F0 && u <= 0x06F9) || (u >= 0x0660 && u <= 0x0669))
            c = QChar(char16_t('0' + (u & 0x0F)));
    }
    return out;
}
