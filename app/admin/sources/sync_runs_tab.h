#pragma once
// The second tab of the sources page: the latest synchronisation runs of
// every source (at most 60, in the service's order) with their counters, a
// moving bar while a run runs and its error otherwise.
#include "core/base/json.h"
#include "kit/paint/icon.h"

#include <QColor>
#include <QWidget>
#include <optional>

class AppState;
class PagedList;

struct RunIcon
{
    Icon icon;
    QColor colour;
};
// sync while running, sync-problem in the danger tone, else cloud-done; the
// tone's colour, sky blue for the neutral tone.
RunIcon syncRunIcon(const Json& run);
bool isRunning(const Json& run);
// The error box's text of a finished run: whenever "error" is present and
// not null (even empty).
std::optional<QString> syncRunErrorText(const Json& run);
// The row's title: "<status> · <trigger>".
QString syncRunTitle(const Json& run);

QWidget* buildSyncRunRow(QWidget* context, const Json& run);

class SyncRunsTab : public QWidget
{
    Q_OBJECT
public:
    // Loads through `state`'s client.
    explicit SyncRunsTab(AppState* state, QWidget* parent = nullptr);
    PagedList* list() const { return m_list; }

private:
    PagedList* m_list;
};
