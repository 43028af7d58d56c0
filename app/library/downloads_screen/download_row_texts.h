#pragma once
// The downloads screen's rules over the manager's items: the filter, the
// groups per title and their order, the header's and the rows' texts, and
// the remaining time. Pure: views and the probe share them.
#include "core/models/title.h"
#include "library/downloads/download_item.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// The screen's filter, in the order of its chips.
class DownloadsShow
{
public:
    enum Value { all, active, finished };
    static QString label(Value value);
    static bool matches(Value value, const DownloadItem& item);
    // "all", "active", "finished"; none for another name.
    static std::optional<Value> named(const QString& name);
};

// round((total - received) / speed) seconds while the speed is above 0 and
// received is below total; none otherwise.
std::optional<qint64> downloadEta(const DownloadItem& item);
std::optional<qint64> downloadEta(const DownloadItem& item, double speed);
QString downloadEtaText(qint64 seconds);

// The downloads of one title, in the order they are shown.
struct DownloadGroup
{
    QString titleId;
    QList<DownloadItem> items;   // by season, then episode
};

// The items that match the filter grouped per title id, groups in the order
// their title is first met (items come newest first).
QList<DownloadGroup> downloadGroups(const QList<DownloadItem>& items, DownloadsShow::Value show);

// The group card's name, series flag and (series) summary.
struct DownloadGroupTexts
{
    QString name;
    bool series = false;
    QString summary;
};
DownloadGroupTexts downloadGroupTexts(const DownloadGroup& group);

// One row: everything it shows for the item's state.
struct DownloadRowTexts
{
    enum class Bar { none, value, indeterminate };
    QString heading;       // "فصل <s> · قسمت <e>"
    QString meta;
    Bar bar = Bar::none;
    double barValue = 0;
    QColor barColour;
    QString status;
    QColor statusColour;
    QString actionIcon;
    QString actionLabel;
};
DownloadRowTexts downloadRowTexts(const DownloadItem& item);

// The header, over every download.
struct DownloadsHeaderTexts
{
    QString totals;        // "<n> فایل · <size>"
    QString activity;      // "<a> دانلود در جریان · <speed> بر ثانیه" or "دانلودی در جریان نیست."
    bool pauseAll = false;
    bool resumeAll = false;
    QString limitLabel;    // "همزمان: <limit>"
};
DownloadsHeaderTexts downloadsHeaderTexts(const QList<DownloadItem>& items, int limit);
// "<n> فایل همزمان".
QString downloadLimitChoiceText(int value);
// The chip text of a filter value: its label, a space and the count of matching downloads.
QString downloadsFilterChipText(DownloadsShow::Value value, const QList<DownloadItem>& items);

extern const QString kDownloadsEmptyTitle;
extern const QString kDownloadsEmptyBody;
extern const QString kDownloadsEmptyAction;
extern const QString kDownloadsNothingInFilter;
extern const QString kDownloadsNote;
extern const QString kDownloadLinkGone;
