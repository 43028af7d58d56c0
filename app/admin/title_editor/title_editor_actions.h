#pragma once
// What the title editor's buttons and rows do. Each acts on the editor page,
// reads the page's latest records when it runs, and reloads the page (never a
// view of one load, which a reload may have replaced meanwhile).
#include "core/base/json.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AdminTitleEditor;
class QWidget;

// The nine text fields; sends only what changed (nothing when nothing did), then reloads.
QCoro::Task<> editTitleFields(AdminTitleEditor* editor);
// The genres dialog over GET /admin/genres; saves the chosen ids in the order chosen.
QCoro::Task<> chooseTitleGenres(AdminTitleEditor* editor);
QCoro::Task<> setTitleVisible(AdminTitleEditor* editor, bool visible);
// One locked field, or every one, released.
QCoro::Task<> unlockTitleField(AdminTitleEditor* editor);
// The merge history as JSON.
QCoro::Task<> showTitleMerges(AdminTitleEditor* editor);
// Picks the target (never the title itself), confirms, merges; on success
// empties the title cache and closes the editor.
QCoro::Task<> mergeTitleInto(AdminTitleEditor* editor);
// Confirms and deletes; on success empties the title cache and closes the editor.
QCoro::Task<> deleteTitle(AdminTitleEditor* editor);

// The links and episodes.
QCoro::Task<> addTitleLink(AdminTitleEditor* editor);
QCoro::Task<> showLinkChecks(AdminTitleEditor* editor, QString linkId);
QCoro::Task<> deleteTitleLink(AdminTitleEditor* editor, QString linkId);
// The episode form: a new episode without one.
QCoro::Task<> editEpisode(AdminTitleEditor* editor, std::optional<Json> episode = std::nullopt);
QCoro::Task<> deleteTitleEpisode(AdminTitleEditor* editor, QString episodeId);

// A tap handler that starts `action` on the editor while the page is alive.
std::function<void()> onEditor(AdminTitleEditor* editor, std::function<QCoro::Task<>(AdminTitleEditor*)> action,
                               const char* what);

// The body of the genres dialog: one selectable chip per genre, in the list's
// order, selected while its id is in the selection; a tap adds the id at the
// end of the selection or removes it.
QWidget* buildGenreChoiceBody(const std::vector<Json>& genres, std::shared_ptr<Json> selection);
