#pragma once
// The look of a home row's heading: an icon, an opaque colour and an
// optional badge; the constant styles of the home rows and the styles of
// genre sections.
#include <QColor>
#include <QString>
#include <optional>

struct SectionStyle
{
    QString icon;  // the ligature name of its picture in the icon font ("local_fire_department")
    QColor color;  // opaque
    std::optional<QString> badge;

    bool operator==(const SectionStyle& other) const
    {
        return icon == other.icon && color == other.color && badge == other.badge;
    }
};

namespace SectionStyles {
SectionStyle hot();              // the first trending section as a carousel
SectionStyle trend();            // any other trending section
SectionStyle fresh();            // "new"
SectionStyle topRated();         // "top_rated" with at least 5 titles
SectionStyle popular();          // "popular" with at least 4 titles
SectionStyle film();             // every other section
SectionStyle because();          // because you watched
SectionStyle recent();           // recently watched
SectionStyle myList();           // my list
SectionStyle forYou();           // recommendations
SectionStyle continueWatching(); // continue watching
} // namespace SectionStyles

// The style of a genre section by its title: one of 16 genre names (spaces
// and zero-width non-joiners read as "-"), else a film reel with sparkles in
// the colour that colorForText picks for the title. Genre styles have no badge.
SectionStyle genreSectionStyle(const QString& title);
