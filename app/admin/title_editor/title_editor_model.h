#pragma once
// What the title editor derives from its two records, apart from any view:
// the names and labels it shows, the fields of its forms and the requests
// their submits send. The forms' probes use the same functions.
#include "core/base/json.h"
#include "core/service/service_request.h"
#include "kit/forms/field.h"
#include "kit/tokens/tokens.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// The labels of the fields the crawler can be kept from changing, in order.
const std::vector<std::pair<QString, QString>>& lockedFieldLabels();
// Its label, else the key isolated left to right.
QString lockedFieldLabel(const QString& key);
// The locked keys of an admin record, in its order (none unless a list).
QStringList lockedKeys(const Json& adminRecord);

// The Persian name, then the English one isolated, joined with a space: the
// Persian name starts the row and a narrow row wraps after it, not through it.
QString adminTitleName(const Json& title);
// The name a thumbnail is seeded with: title_en, else title_fa.
QString titleSeedName(const Json& title);

// The objects of a list member (anything else is skipped).
std::vector<Json> objectsOf(const Json& record, const char* key);

// The edit form: its nine fields with the record's values; whole numbers
// stored as reals are written as whole numbers (never in exponent form).
std::vector<Field> editTitleFieldList(const Json& adminRecord);
// A value's text form as the edit form compares it: a list's elements
// joined with ", ", "" for none, else the value written as text.
QString editFieldText(const Json& value);
// The entries of `values` whose text form differs from the field's initial value.
Json editTitleChanges(const std::vector<Field>& fields, const Json& values);
// The PATCH of the changed entries; none when nothing changed.
std::optional<ServiceRequest> editTitleRequest(const QString& titleId, const Json& adminRecord, const Json& values);

// The unlock form: one choice, "همهٔ فیلد‌ها" (the empty key) first.
std::vector<Field> unlockFieldList(const Json& adminRecord);
ServiceRequest unlockTitleRequest(const QString& titleId, const Json& values);

// A genre chip's text: genreLabel of the name, followed by the isolated name
// in parentheses when another genre of `allNames` has the same label.
QString genreChipLabel(const QString& name, const QStringList& allNames);
// The genre ids of a public record, in its order.
Json genreIdsOf(const Json& publicRecord);
// The selection after tapping the chip of `id`: appended when absent, removed when present.
Json toggledGenre(const Json& selection, const Json& id);

// The link kinds and their labels, in the order the add-link form offers them.
const std::vector<std::pair<QString, QString>>& linkKindLabels();
// "<kind label> · <resolution> · <quality> · <size>", empty parts dropped.
QString linkRowTitle(const Json& link);
// The size with GB and MB in Persian words and Persian digits.
QString linkSizeText(const Json& size);
// The colour of a link's icon: the tone of its status.
QColor linkIconColour(const Json& link);
// "فصل S، قسمت E" in Persian digits.
QString seasonEpisodeText(const Json& season, const Json& episode);
// The episode row's title: the season and episode, then " · " and the isolated name when there is one.
QString episodeRowTitle(const Json& episode);

// The add-link form and the episode form (new without an episode).
std::vector<Field> addTitleLinkFields();
std::vector<Field> editEpisodeFields(const std::optional<Json>& episode);
// The text of a JSON id ("" for none).
QString idText(const Json& id);
