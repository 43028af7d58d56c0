#pragma once
// Digits as the client shows and reads them: Persian digits (with the Persian
// decimal separator between digits), and Persian or Arabic-Indic digits read
// back as ASCII. The text form of JSON values that every formatter shares.
#include "core/base/json.h"
#include <QString>

// The text form of a value as every function here writes it: texts as they
// are, integers plainly, reals in their shortest round-trip form ("3.0").
QString valueText(const Json& value);
QString valueText(double value);

QString formatPersianDigits(const QString& text);
QString formatPersianDigits(const char* text);
QString formatPersianDigits(int value);
QString formatPersianDigits(qint64 value);
QString formatPersianDigits(double value);
QString formatPersianDigits(const Json& value);

QString normalizeDigits(const QString& text);
