/*
 * Gives enumeration values their stored names and finds values again by name. The name functions
 * hold the only spelling: the text forms put a prefix before it, and the lookups walk the arrays
 * of values and compare with it, so reading and writing stay in step. A new enumerator needs both
 * its switch case and its place in the array.
 */
#include "core/models/models_enums.h"

QString mediaTypeName(MediaType value)
{
    return value == MediaType::series ? QStringLiteral("series") : QStringLiteral("movie");
}

QString reactionName(Reaction value)
{
    switch (value) {
    case Reaction::like: return QStringLiteral("like");
    case Reaction::dislike: return QStringLiteral("dislike");
    case Reaction::bookmark: return QStringLiteral("bookmark");
    }
    // Reached only by a number cast to no known enumerator.
    return QString();
}

QString audioPrefName(AudioPref value)
{
    switch (value) {
    case AudioPref::any: return QStringLiteral("any");
    case AudioPref::dubbed: return QStringLiteral("dubbed");
    case AudioPref::subtitled: return QStringLiteral("subtitled");
    }
    return QString();
}

QString enumText(MediaType value) { return QStringLiteral("MediaType.") + mediaTypeName(value); }
QString enumText(Reaction value) { return QStringLiteral("Reaction.") + reactionName(value); }
QString enumText(AudioPref value) { return QStringLiteral("AudioPref.") + audioPrefName(value); }

QString audioPrefLabel(AudioPref value)
{
    switch (value) {
    case AudioPref::any: return QStringLiteral("همه");
    case AudioPref::dubbed: return QStringLiteral("دوبله");
    case AudioPref::subtitled: return QStringLiteral("زیرنویس");
    }
    return QString();
}

AudioPref audioPrefByName(const Json& value)
{
    // The kind is checked first because get_ref throws on anything but a string. The match is
    // exact, so "Dubbed" gives `any`.
    if (value.is_string()) {
        const QString name = fromStd(value.get_ref<const std::string&>());
        for (AudioPref p : kAllAudioPrefs)
            if (audioPrefName(p) == name)
                return p;
    }
    return AudioPref::any;
}

std::optional<Reaction> reactionByName(const QString& name)
{
    for (Reaction r : kAllReactions)
        if (reactionName(r) == name)
            return r;
    return std::nullopt;
}
