#pragma once
// What the title editor's buttons do. Each takes the page it runs on (its
// context), the title id, the record it needs and the editor's reload.
#include "core/base/json.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

using EditorReload = std::function<void()>;

// The nine text fields; sends only what changed (nothing when nothing did), then reloads.
QCoro::Task<> editTitleFields(QWidget* context, QString titleId, Json adminRecord, EditorReload reload);
// The genres dialog over GET /admin/genres; saves the chosen ids in the order chosen.
QCoro::Task<> chooseTitleGenres(QWidget* context, QString titleId, Json publicRecord, EditorReload reload);
QCoro::Task<> setTitleVisible(QWidget* context, QString titleId, bool visible, EditorReload reload);
// One locked field, or every one, released.
QCoro::Task<> unlockTitleField(QWidget* context, QString titleId, Json adminRecord, EditorReload reload);
// The merge history as JSON.
QCoro::Task<> showTitleMerges(QWidget* context, QString titleId);
// Picks the target, confirms, merges; on success empties the title cache and closes the editor.
QCoro::Task<> mergeTitleInto(QWidget* context, QString titleId);
// Confirms and deletes; on success empties the title cache and closes the editor.
QCoro::Task<> deleteTitle(QWidget* context, QString titleId);

// The body of the genres dialog: one selectable chip per genre, in the list's
// order, selected while its id is in the selection; a tap adds the id at the
// end of the selection or removes it.
QWidget* buildGenreChoiceBody(const std::vector<Json>& genres, std::shared_ptr<Json> selection);
