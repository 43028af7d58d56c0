#pragma once
#include <QString>
#include <optional>

// The token pair of a signed-in user; replaced whole, never edited.
struct Session
{
    QString access;
    QString refresh;
    bool operator==(const Session&) const = default;
};

using OptionalSession = std::optional<Session>;
