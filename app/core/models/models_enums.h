#pragma once
// The three enumerations of the service's records. A value's name ("series",
// "like", "dubbed") is what travels on the wire and in stored data; its text
// form is the enumeration's name, a dot and the value's name.
#include "core/base/json.h"

#include <QList>
#include <QString>
#include <optional>

enum class MediaType { movie, series };
enum class Reaction { like, dislike, bookmark };
enum class AudioPref { any, dubbed, subtitled };

inline constexpr MediaType kAllMediaTypes[] = {MediaType::movie, MediaType::series};
inline constexpr Reaction kAllReactions[] = {Reaction::like, Reaction::dislike, Reaction::bookmark};
inline constexpr AudioPref kAllAudioPrefs[] = {AudioPref::any, AudioPref::dubbed, AudioPref::subtitled};

// Value names: "movie", "series"; "like", "dislike", "bookmark"; "any", "dubbed", "subtitled".
QString mediaTypeName(MediaType value);
QString reactionName(Reaction value);
QString audioPrefName(AudioPref value);

// Text forms: "MediaType.series", "Reaction.like", "AudioPref.dubbed".
QString enumText(MediaType value);
QString enumText(Reaction value);
QString enumText(AudioPref value);

// The short Persian label of an audio preference: "همه", "دوبله", "زیرنویس".
QString audioPrefLabel(AudioPref value);

// The audio preference whose name equals the value; `any` when none does.
AudioPref audioPrefByName(const Json& value);
// The reaction whose name equals the text, or none.
std::optional<Reaction> reactionByName(const QString& name);
