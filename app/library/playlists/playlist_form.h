#pragma once
// The fields of a playlist's form: title (required), description and the
// public toggle, filled from a playlist object or empty.
#include "core/base/json.h"
#include "kit/forms/field.h"

#include <optional>
#include <vector>

std::vector<Field> playlistFormFields(const std::optional<Json>& playlist = std::nullopt);
