#include "playback/player/engine/tracks/track_labels.h"

#include "core/base/digits.h"

const QHash<QString, QString>& trackLanguageNames()
{
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> h;
        auto add = [&h](std::initializer_list<const char*> codes, const QString& name) {
            for (const char* code : codes)
                h.insert(QString::fromLatin1(code), name);
        };
        add({"ar", "ara"}, QStringLiteral("عربی"));
        add({"de", "deu", "ger"}, QStringLiteral("آلمانی"));
        add({"en", "eng"}, QStringLiteral("انگلیسی"));
        add({"es", "spa"}, QStringLiteral("اسپانیایی"));
        add({"fa", "fas", "per"}, QStringLiteral("فارسی"));
        add({"fr", "fra", "fre"}, QStringLiteral("فرانسوی"));
        add({"hi", "hin"}, QStringLiteral("هندی"));
        add({"it", "ita"}, QStringLiteral("ایتالیایی"));
        add({"ja", "jpn"}, QStringLiteral("ژاپنی"));
        add({"ko", "kor"}, QStringLiteral("کره‌ای"));
        add({"ru", "rus"}, QStringLiteral("روسی"));
        add({"tr", "tur"}, QStringLiteral("ترکی"));
        add({"zh", "chi", "zho"}, QStringLiteral("چینی"));
        return h;
    }();
    return names;
}

QString trackLabel(const std::optional<QString>& title, const std::optional<QString>& language, const QString& id)
{
    const QString name = (title ? *title : language ? *language : QString()).trimmed();
    if (!name.isEmpty())
        return trackLanguageNames().value(name.toLower(), name);
    bool ok = false;
    const qlonglong n = id.toLongLong(&ok);
    if (ok && n < std::numeric_limits<qlonglong>::max())
        return QStringLiteral("ترک ") + formatPersianDigits(qint64(n + 1));
    return id;
}

bool isSelectableTrack(const MediaTrack& track)
{
    return track.id != QLatin1String("no") && track.id != QLatin1String("auto");
}

QList<MediaTrack> selectableTracks(const QList<MediaTrack>& tracks, const QString& type)
{
    QList<MediaTrack> out;
    for (const MediaTrack& t : tracks)
        if (t.type == type && isSelectableTrack(t))
            out.append(t);
    return out;
}

TrackOption trackOptionOf(const MediaTrack& track)
{
    // The media player reports an absent title or language as "".
    const std::optional<QString> title = track.title.isEmpty() ? std::nullopt : std::optional<QString>(track.title);
    const std::optional<QString> language =
        track.language.isEmpty() ? std::nullopt : std::optional<QString>(track.language);
    return TrackOption{track.id, trackLabel(title, language, track.id), track.language};
}
