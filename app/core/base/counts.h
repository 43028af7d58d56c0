#pragma once
// Counts as the client shows them.
#include "core/base/json.h"
#include <QString>

// A count or a number as shown to a user: Persian digits as
// formatPersianDigits writes them, except that a whole real is written as an
// integer (3.0 reads "۳", not "۳٫۰") and a missing value (null) reads "۰".
QString formatPersianCount(const Json& value);
