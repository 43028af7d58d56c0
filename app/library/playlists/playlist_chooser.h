#pragma once
// Adding a title to one of the viewer's playlists: the chooser of the first
// 60 playlists with an entry for a new one, the add request with its snack,
// and the new-playlist form.
#include "core/base/json.h"
#include "core/models/title.h"
#include "kit/layers/dialog_card.h"

#include <QCoro/QCoroTask>

class HoverCard;
class PrimaryButton;

// Closes with the chosen playlist's id, with the empty text for a new
// playlist, or with nothing when dismissed.
class PlaylistChooser : public DialogCard
{
    Q_OBJECT
public:
    static constexpr qreal kMaxWidth = 440;
    static const QString kTitle;
    static const QString kNewText;

    explicit PlaylistChooser(const QList<Json>& entries, QWidget* parent = nullptr);
    const QList<HoverCard*>& entryViews() const { return m_entries; }
    PrimaryButton* newButton() const { return m_new; }

private:
    QList<HoverCard*> m_entries;
    PrimaryButton* m_new;
};

// The entry's row text: its "title" (empty when missing).
QString playlistEntryTitle(const Json& entry);
// "<item_count in Persian digits> عنوان".
QString playlistEntryCount(const Json& entry);

extern const QString kAddedToPlaylistText;

// Sign-in gate, the chooser, then the add request (or the new-playlist form
// and the add to the new playlist).
QCoro::Task<> addToPlaylist(QWidget* context, Title title);
