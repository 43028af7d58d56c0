#pragma once
// What a run without a screen (the headless probe, tests, the gallery) puts
// in place of the real media player and durations; also told of every
// engine created.
#include "playback/player/engine/player_engine.h"
#include "playback/player/engine/player_timings.h"

#include <QWidget>
#include <functional>
#include <optional>

struct PlayerEngineOverrides
{
    PlayerEngine::MediaPlayerFactory mediaFactory; // none: libmpv with its video view
    PlayerTimings timings;
    std::function<void(PlayerEngine*)> onEngineCreated;
    // With a media factory: a view shown as the picture once playback starts (none: black).
    std::function<QWidget*(QWidget* parent)> pictureFactory;
};
void setPlayerEngineOverrides(std::optional<PlayerEngineOverrides> overrides);
const std::optional<PlayerEngineOverrides>& playerEngineOverrides();
// The durations of the engines made now.
PlayerTimings currentPlayerTimings();
