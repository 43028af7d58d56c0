#include "playback/player/engine/player_engine_overrides.h"

#include "core/state/app_state.h"

namespace {
std::optional<PlayerEngineOverrides>& overrides()
{
    static std::optional<PlayerEngineOverrides> value;
    return value;
}
} // namespace

void setPlayerEngineOverrides(std::optional<PlayerEngineOverrides> value)
{
    overrides() = std::move(value);
}

const std::optional<PlayerEngineOverrides>& playerEngineOverrides()
{
    return overrides();
}

PlayerTimings currentPlayerTimings()
{
    return overrides() ? overrides()->timings : PlayerTimings{};
}
