#pragma once
// The state of the online subtitle search of one player: the query, the
// language, the page of results and whether a request runs. Answers of older
// requests are dropped by the request counter; once the player's controller
// is disposed the state is closed and never notifies again. The search
// itself belongs to the subtitle search.
#include "core/models/subtitle_result.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

class SubtitleSearchState : public QObject
{
    Q_OBJECT
public:
    explicit SubtitleSearchState(QObject* parent = nullptr) : QObject(parent) {}

    std::optional<QString> query;   // none: the title's English name is searched
    QString language = QStringLiteral("fa");
    int page = 1;
    int pages = 1;
    QList<SubtitleResult> results;  // the hits of the page shown
    bool busy = false;
    std::optional<QString> error;
    int requestCounter = 0;
    bool closed = false;

    // A new episode: older answers are dropped and the results emptied.
    void reset();
    // Notifies unless closed.
    void notifySearchState();
    // No notification after this.
    void close() { closed = true; }

Q_SIGNALS:
    void changed();
};
