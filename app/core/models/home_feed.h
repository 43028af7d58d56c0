#pragma once
#include "core/base/json.h"
#include "core/models/title.h"

#include <QList>
#include <QString>

// One titled row of the home page as the service publishes it.
struct HomeSection
{
    QString key;   // a key that starts with "genre:" names a genre by its slug
    QString title; // the heading (a genre section's genre name when known)
    QString kind;  // "trending", "new", "top_rated", "popular", "by_genre", "latest", ...
    QList<Title> items;
};

// The home page's content: the hero's banners and the sections, in the
// service's order. The empty feed has neither.
struct HomeFeed
{
    QList<Title> banners;
    QList<HomeSection> sections;

    bool isEmpty() const { return banners.isEmpty() && sections.isEmpty(); }
};

// A genre of the catalogue.
struct Genre
{
    QString slug;
    QString name;   // the slug when the service gave no name
    int titles = 0; // number of titles in the genre
};

// A recently watched title (its detailed record) and the related titles
// chosen for it: the input of the because-you-watched row.
struct BecauseYouWatchedEntry
{
    Title seed;
    QList<Title> related;
};

// Every title of the feed's sections, each id once: in the order of first
// appearance, each place holding the record of the id's last appearance.
QList<Title> homeFeedTitles(const HomeFeed& feed);

// One object of the home answer's "banners" as a Title: the banner's title
// when it carries one (its picture becoming the backdrop unless it is the
// poster), else a placeholder made from the banner's own texts.
Title readBanner(const Json& banner);

// The genre objects of a list; anything that is not a list gives none, and
// an element that is not an object is skipped.
QList<Genre> readGenres(const Json& value);

// The "data" object of GET /home.
HomeFeed readHomeFeed(const Json& data);
