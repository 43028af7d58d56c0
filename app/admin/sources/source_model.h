#pragma once
// What the sources page derives from a source record without any view: the
// site-kind labels, the state chip, the forms of the source actions and the
// second phase of the two destructive operations (move and delete).
#include "core/base/json.h"
#include "core/service/service_request.h"
#include "kit/forms/field.h"
#include "kit/paint/icon.h"
#include "kit/tokens/tokens.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace SourceText {
inline const QString pageTitle = QStringLiteral("منابع");
inline const QString pageSubtitle = QStringLiteral("سایت‌های مبدأ، همگام‌سازی و دامنه‌ها");
inline const QString tabSources = QStringLiteral("منابع");
inline const QString tabRuns = QStringLiteral("همگام‌سازی‌ها");
inline const QString tabDomains = QStringLiteral("دامنه‌ها");
inline const QString empty = QStringLiteral("هنوز منبعی تعریف نشده");
inline const QString newSource = QStringLiteral("منبع جدید");
inline const QString create = QStringLiteral("ساختن");
inline const QString checkAll = QStringLiteral("بررسی همهٔ دامنه‌ها");
inline const QString checkTitle = QStringLiteral("بررسی دامنه");
inline const QString turnOff = QStringLiteral("غیرفعال کردن");
inline const QString turnOn = QStringLiteral("فعال کردن");
inline const QString syncChanges = QStringLiteral("همگام‌سازی تغییرات");
inline const QString syncFull = QStringLiteral("همگام‌سازی کامل");
inline const QString interval = QStringLiteral("فاصلهٔ همگام‌سازی");
inline const QString moveOrigin = QStringLiteral("انتقال دامنه");
inline const QString redirect = QStringLiteral("ثبت تغییر مسیر");
inline const QString remove = QStringLiteral("حذف");
inline const QString moveTitle = QStringLiteral("انتقال به دامنهٔ جدید");
inline const QString preview = QStringLiteral("پیش‌نمایش");
inline const QString save = QStringLiteral("ذخیره");
} // namespace SourceText

// The site kinds, in the form's order: value → label.
const std::vector<std::pair<QString, QString>>& siteKinds();
// The fetch strategies of the new-source form: value → label.
const std::vector<std::pair<QString, QString>>& fetchStrategies();
// A kind's label; a value outside the table as itself, isolated left to right.
QString siteKindLabel(const Json& kind);

// Whether the source is on: "enabled" exactly true.
bool sourceIsOn(const Json& source);
// A number of the record; 0 when missing or not a number.
double recordNumber(const Json& record, const char* key);
// A text of the record; "" when missing or not a text.
QString recordText(const Json& record, const char* key);

struct SourceStateChip
{
    QString text;
    Tone tone = Tone::neutral;
    Icon icon;   // null: the chip's dot
};
SourceStateChip sourceStateChip(const Json& source);
// "هر ۱۵ دقیقه"
QString syncIntervalText(const Json& source);
// "آخرین موفقیت: …" when the source has "last_success_at", else none.
std::optional<QString> lastSuccessText(const Json& source);

// The forms of the source actions.
std::vector<Field> newSourceFields();
std::vector<Field> syncIntervalFields(const Json& source);
std::vector<Field> redirectFields(const Json& source);
std::vector<Field> moveFields(const Json& source);

// The question asked between the two phases of a move or a delete, and the
// request sent when it is confirmed.
struct SourceConfirmation
{
    QString question;
    QString body;
    QString confirmText;
    ServiceRequest request;
};
// None unless the preview's "dry_run" is exactly true.
std::optional<SourceConfirmation> moveSourceConfirmation(const Json& source, const Json& values,
                                                         const Json& preview);
// Always asks: the question with the source's name and the count of the preview's "items".
std::optional<SourceConfirmation> deleteSourceConfirmation(const Json& source, const Json& preview);
