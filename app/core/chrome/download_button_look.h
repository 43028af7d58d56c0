#pragma once
// What the download controls show for the download they follow: the round
// button of one episode or version, and the title-level pill.
#include "core/models/title.h"
#include "library/downloads/download_item.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

// The round button's look and what a tap does.
struct DownloadButtonLook
{
    enum class Tap { enqueue, openChooser, pause, requeue, openDownloads };
    QString icon;
    QColor colour;
    QString tooltip;
    Tap tap = Tap::enqueue;
    bool ring = false;                       // a progress ring around the icon
    std::optional<double> ringValue;         // none: an indeterminate ring
    QColor ringColour;
};

// The look for the button's item (none: no download yet); `hasLink` tells a
// version's button (enqueues) from an episode's (opens the chooser).
DownloadButtonLook downloadButtonLook(const std::optional<DownloadItem>& item, bool hasLink);

// The item a button follows: with a link, the item of the link's id; without
// one, the title's item of that season and episode.
std::optional<DownloadItem> downloadButtonItem(const QList<DownloadItem>& items, const Title& title, int season,
                                               int episode, const std::optional<Link>& link);

// The title-level pill's look.
struct TitleDownloadLook
{
    QString label;
    QString icon;
    QColor tint;
    bool highlighted = false;
    bool opensChooser = true;  // else it opens the downloads screen
};

TitleDownloadLook titleDownloadLook(const Title& title, const QList<DownloadItem>& items);
