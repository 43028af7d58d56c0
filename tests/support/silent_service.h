#pragma once
// A service on a free local port that holds every event stream open without
// a word and answers anything else with 503: a watch party stays connecting,
// its pushes are dropped, and nothing the service says moves the player.
#include <QTcpServer>

class SilentService : public QTcpServer
{
public:
    SilentService();
    QString origin() const;
};
