#pragma once
// What the home-page editor derives from the service's section and banner
// records, apart from any view: the labels of kinds, layouts and filters,
// the layout icons, the forms' fields and the requests their submits send,
// the items editor's working list and the banner rows' date facts. The
// probe and the tests use the same functions.
#include "core/base/json.h"
#include "core/models/title.h"
#include "core/service/service_request.h"
#include "kit/forms/field.h"
#include "kit/paint/icon.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace HomeText {
inline const QString pageTitle = QStringLiteral("صفحهٔ اصلی");
inline const QString pageSubtitle = QStringLiteral("ردیف‌ها و بنر‌های صفحهٔ نخست");
inline const QString tabSections = QStringLiteral("بخش‌ها");
inline const QString tabBanners = QStringLiteral("بنر‌ها");
inline const QString reloadHome = QStringLiteral("بارگذاری دوبارهٔ صفحهٔ اصلی");
inline const QString newSection = QStringLiteral("بخش جدید");
inline const QString editSection = QStringLiteral("ویرایش بخش");
inline const QString noSections = QStringLiteral("هنوز بخشی ساخته نشده");
inline const QString edit = QStringLiteral("ویرایش");
inline const QString remove = QStringLiteral("حذف");
inline const QString thisSection = QStringLiteral("این بخش");
inline const QString active = QStringLiteral("فعال");
inline const QString hidden = QStringLiteral("پنهان");
inline const QString itemsSubtitle = QStringLiteral("عنوان‌های این ردیف به ترتیب نمایش");
inline const QString saveItems = QStringLiteral("ذخیرهٔ انتخاب‌ها");
inline const QString addTitle = QStringLiteral("افزودن عنوان");
inline const QString emptyRow = QStringLiteral("این ردیف خالی است");
inline const QString emptyRowHint = QStringLiteral("با «افزودن عنوان» عنوان‌ها را انتخاب کنید.");
inline const QString filledByService = QStringLiteral("این ردیف را سرویس پر می‌کند");
inline const QString up = QStringLiteral("بالا");
inline const QString down = QStringLiteral("پایین");
inline const QString takeOut = QStringLiteral("برداشتن");
inline const QString saved = QStringLiteral("ذخیره شد");
inline const QString newBanner = QStringLiteral("بنر جدید");
inline const QString editBanner = QStringLiteral("ویرایش بنر");
inline const QString bannerForTitle = QStringLiteral("بنر برای یک عنوان");
inline const QString noBanners = QStringLiteral("هنوز بنری ساخته نشده");
inline const QString thisBanner = QStringLiteral("این بنر");
} // namespace HomeText

// kind → label, in the form's order.
const std::vector<std::pair<QString, QString>>& sectionKindLabels();
// layout → label, in the form's order.
const std::vector<std::pair<QString, QString>>& sectionLayoutLabels();
// "" → "هر دو", "movie" → "فیلم", "series" → "سریال".
const std::vector<std::pair<QString, QString>>& kindFilterLabels();

// The label of a kind or layout from its table; a value outside it is shown
// raw, isolated left to right.
QString sectionKindText(const Json& kind);
QString sectionLayoutText(const Json& layout);
// The icon of a layout; anything outside the table gets the carousel.
Icon layoutIcon(const Json& layout);

// The active chip's text, tone and icon: "فعال" (success) only when
// is_active is exactly true, else "پنهان" (warning, hidden eye).
bool isActiveRecord(const Json& record);
// "ترتیب " and the position in Persian digits (0 when missing).
QString positionText(const Json& position);

// The section form: nine fields with the section's values (a new section's
// defaults without one). A kind, layout or filter the choices do not know is
// offered as one more choice, labelled with the raw value isolated left to
// right, and selected, so an untouched edit sends it back unchanged.
std::vector<Field> sectionFields(const std::optional<Json>& section);
// POST for a new section, PATCH of the section's id otherwise.
ServiceRequest sectionFormRequest(const std::optional<Json>& section, const Json& values);

// One title of a section in the items editor: its id and the label shown.
struct SectionItem
{
    QString id;
    QString label;
    bool operator==(const SectionItem&) const = default;
};
// The reply's items (objects only) in order: id, then title_en, else title_fa.
std::vector<SectionItem> readSectionItems(const Json& reply);
// The list with the item at `index` moved by `delta` (−1 up, +1 down); the
// same list when either end lies outside it.
std::vector<SectionItem> moveSectionItem(std::vector<SectionItem> items, int index, int delta);
// Appends the picked title (its id and display name) unless a pair already
// holds its id; whether it was added.
bool addPickedItem(std::vector<SectionItem>& items, const Title& title);
QStringList sectionItemIds(const std::vector<SectionItem>& items);
// "<count> عنوان" in Persian digits.
// Whether the service fills a row of this kind by itself (every kind but
// "editorial"; a row without a kind is picked by hand).
bool isFilledByService(const QString& kind);
// The empty items editor's hint for a row the service fills: its kind's label.
QString filledByServiceHint(const QString& kind);
QString sectionItemCountText(int count);

// The banner form: eleven fields; without a banner the headline and the
// title id may come from a picked title.
std::vector<Field> bannerFields(const std::optional<Json>& banner, const QString& titleId = QString(),
                                const QString& headline = QString());
ServiceRequest bannerFormRequest(const std::optional<Json>& banner, const Json& values);
// What "بنر برای یک عنوان" hands the form: the title's id and its display name.
std::pair<QString, QString> bannerSeedOf(const Title& title);
// "از <start>" and "تا <end>", each only when its date can be read.
QStringList bannerDateFacts(const Json& banner);
