#pragma once
// The program's destinations: the one place that knows which page each
// feature's entry opens. Installed on the root view at start.
#include "core/chrome/destinations.h"

class QWidget;

class ShellDestinations : public Destinations
{
public:
    QCoro::Task<> openAccountDestination(QWidget* context, AccountMenuDestination destination) override;
    QCoro::Task<> openDownloads(QWidget* context) override;
    QCoro::Task<> openNotifications(QWidget* context) override;
    QCoro::Task<> openTitle(QWidget* context, Title title, std::optional<PosterHeroSpec> hero) override;
    QCoro::Task<> openPlayer(QWidget* context, PlayerRequest request) override;
    QCoro::Task<bool> signIn(QWidget* context) override;
    QCoro::Task<> openAdminTitleEditor(QWidget* context, QString titleId) override;
    QCoro::Task<> addToPlaylist(QWidget* context, Title title) override;
    QCoro::Task<> openPlaylist(QWidget* context, QString playlistId) override;
    QCoro::Task<> openDownloadChooser(QWidget* context, Title title, std::optional<int> season,
                                      std::optional<int> episode) override;

    // The page an account-menu entry opens (not the sign-in screen).
    static QWidget* accountMenuPage(AccountMenuDestination destination);
};
