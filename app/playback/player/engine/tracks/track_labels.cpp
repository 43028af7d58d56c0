/*
 * Decides which media tracks may be offered and what each is called. selectableTracks filters the
 * player's list by type and by isSelectableTrack; trackOptionOf turns one track into an option,
 * with trackLabel choosing the name from title, language or id. The functions share no state apart
 * from constant tables that are built on first use.
 */
#include "playback/player/engine/tracks/track_labels.h"

#include "core/base/digits.h"

const QHash<QString, QString>& trackLanguageNames()
{
    // Built on the first call and reused, so the returned reference stays valid between calls.
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> h;
        auto add = [&h](std::initializer_list<const char*> codes, const QString& name) {
            for (const char* code : codes)
                h.insert(QString::fromLatin1(code), name);
        };
        add({"ar", "ara"}, QStringLiteral("عربی"));
        // Some languages have two three-letter codes, and both have to be listed for either to be
        // recognised.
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
    // An empty title still wins over the language: title "" with language "fa" gives an empty name
    // and falls through to the id.
    const QString name = (title ? *title : language ? *language : QString()).trimmed();
    // The lookup uses the lower-case name, so "ENG" is found; an unknown name such as "Commentary"
    // comes back with its own case.
    if (!name.isEmpty())
        return trackLanguageNames().value(name.toLower(), name);
    bool ok = false;
    const qlonglong n = id.toLongLong(&ok);
    // The number shown is one above the id, so id "0" is shown as track 1. The largest qlonglong
    // is excluded because n + 1 would overflow.
    if (ok && n < std::numeric_limits<qlonglong>::max())
        return QStringLiteral("ترک ") + formatPersianDigits(qint64(n + 1));
    return id;
}

bool isPictureSubtitleCodec(const QString& codec)
{
    static const QStringList pictures{QStringLiteral("hdmv_pgs_subtitle"), QStringLiteral("dvd_subtitle"),
                                      QStringLiteral("dvb_subtitle"), QStringLiteral("xsub"),
                                      QStringLiteral("dvb_teletext")};
    return pictures.contains(codec.toLower());
}

bool isSelectableTrack(const MediaTrack& track)
{
    if (track.id == QLatin1String("no") || track.id == QLatin1String("auto"))
        return false;
    // The screen draws subtitle text only: a track of pictures would show nothing.
    return track.type != QLatin1String("sub") || !isPictureSubtitleCodec(track.codec);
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
    // The media player reports an absent language as ""; an empty title is a title.
    const std::optional<QString> title = track.hasTitle || !track.title.isEmpty()
        ? std::optional<QString>(track.title)
        : std::nullopt;
    const std::optional<QString> language =
        track.language.isEmpty() ? std::nullopt : std::optional<QString>(track.language);
    // The option keeps the language as reported; a Persian name goes into the label alone.
    return TrackOption{track.id, trackLabel(title, language, track.id), track.language};
}
