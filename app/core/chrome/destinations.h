#pragma once
// Where a page can send the user outside its own feature. A feature never
// builds another feature's page: it asks the window's Destinations, which the
// shell implements once and installs on the root view at start (tests install
// their own). Each entry completes once the page it opened is closed.
#include "core/models/party_snapshot.h"
#include "core/models/title.h"
#include "kit/media/poster_hero.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class QWidget;

// The pages the account menu opens.
// staffTickets: the support page as the panel opens it, titled "تیکت‌ها".
enum class AccountMenuDestination { downloads, joinParty, playlists, support, admin, accountPage, signIn, staffTickets };

// What the player is asked to play: a title, optionally at one episode,
// from a fraction of it, on one version (a link id), following a watch party.
// Unset values are left to the player's own rules (resume, best version).
struct PlayerRequest
{
    Title title;
    std::optional<int> season;
    std::optional<int> episode;
    double startFraction = 0;
    std::optional<QString> sourceId;
    std::optional<PartySnapshot> party;
};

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
    // The player on what `request` names.
    virtual QCoro::Task<> openPlayer(QWidget* context, PlayerRequest request) = 0;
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
