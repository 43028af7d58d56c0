#pragma once
// Lines of facts join their parts with " · " ("قسمت ۳ · ۲۴ خرداد"). Drawn as
// it is, that small dot beside Persian digits reads as the digit zero
// ("۳ ۰ ۲۴"): every text view draws it through drawnSeparators, as a bullet
// between en spaces. The drawn text has the same length, so colour spans and
// positions keep their places.
#include <QString>

QString drawnSeparators(const QString& text);
