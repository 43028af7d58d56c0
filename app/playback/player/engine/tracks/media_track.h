#pragma once
// One track of the media as the media player reports it.
#include <QString>

struct MediaTrack
{
    QString id;       // the media player's track id
    QString type;     // "video", "audio" or "sub"
    QString language; // "" when it reports none
    QString title;    // "" when it reports none or an empty one
    bool selected = false;
    bool hasTitle = false; // it reports a title, possibly an empty one
    QString codec;         // "subrip", "hdmv_pgs_subtitle", … ("" when it reports none)

    bool operator==(const MediaTrack&) const = default;
};
