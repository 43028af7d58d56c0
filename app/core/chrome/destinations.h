#pragma once
// Where a page can send the user outside its own feature. A feature never
// builds another feature's page: it asks the window's Destinations, which the
// shell implements once and installs on the root view at start (tests install
// their own). Each entry completes once the page it opened is closed.
#include "core/models/title.h"
#include "kit/media/poster_hero.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>
#include <optional>

class QWidget;
// A watch party as the player joins it (the playback layer's record).
struct PartySnapshot;

// The pages the account menu opens.
enum class AccountMenuDestination { downloads, joinParty, playlists, support, admin, accountPage, signIn };

class Destinations
{
public:
    virtual ~Destinations() = default;

    // An entry of the account menu (the account page, support, playlists, …).
    virtual QCoro::Task<> openAccountDestination(QWidget* context, AccountMenuDestination destination) = 0;
    // The downloads screen.
    virtual QCoro::Task<> openDownloads(QWidget* context) = 0;
    // The notifications centre.
    virtual QCoro::Task<> openNotifications(QWidget* context) = 0;
    // A title's page; with a hero spec the tapped card's poster flies to it.
    virtual QCoro::Task<> openTitle(QWidget* context, Title title, std::optional<PosterHeroSpec> hero) = 0;
    // The player on a title: optionally at one season and episode, from a
    // start fraction (0 to 1) of it, with one link (its id) to play first,
    // and inside a watch party. Left out, the player decides by itself.
    virtual QCoro::Task<> openPlayer(QWidget* context, Title title, std::optional<int> season = std::nullopt,
                                     std::optional<int> episode = std::nullopt,
                                     std::optional<double> startFraction = std::nullopt,
                                     std::optional<QString> sourceId = std::nullopt,
                                     std::shared_ptr<const PartySnapshot> party = nullptr) = 0;
    // The sign-in screen; yields whether a session exists once it is closed.
    virtual QCoro::Task<bool> signIn(QWidget* context) = 0;

    // The staff's title editor for one title id.
    virtual QCoro::Task<> openAdminTitleEditor(QWidget* context, QString titleId) = 0;
    // Adding a title to one of the user's playlists.
    virtual QCoro::Task<> addToPlaylist(QWidget* context, Title title) = 0;
    // One playlist's page.
    virtual QCoro::Task<> openPlaylist(QWidget* context, QString playlistId) = 0;
    // The download chooser for a title, optionally at one episode.
    virtual QCoro::Task<> openDownloadChooser(QWidget* context, Title title, std::optional<int> season,
                                              std::optional<int> episode) = 0;
};

// Installs `destinations` for every widget inside `scope` (not owned).
void installDestinations(QWidget* scope, Destinations* destinations);

// The destinations installed above `widget`, or nullptr where none are.
Destinations* destinationsOf(const QWidget* widget);
