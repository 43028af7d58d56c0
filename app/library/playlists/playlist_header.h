#pragma once
// The head of a playlist's page in a surface panel: the cover box (300 × 200
// beside the details from 680 px on, else full width and 180 high above
// them), the chips, the title, the description, the meta entries and the
// actions (the owner's edit and delete, anyone else's follow button).
#include "core/base/json.h"

#include <QWidget>
#include <functional>

class ActionPill;
class PlaylistCover;
class PlaylistFollowButton;
class QBoxLayout;
class TextView;

class PlaylistHeader : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWideFrom = 680;
    static constexpr QSize kWideCover{300, 200};
    static constexpr int kNarrowCoverHeight = 180;

    PlaylistHeader(QString playlistId, Json playlist, bool owned, std::function<void()> reload,
                   QWidget* parent = nullptr);

    bool isWide() const { return m_wide; }
    PlaylistCover* cover() const { return m_cover; }
    TextView* titleView() const { return m_title; }
    TextView* descriptionView() const { return m_description; }
    ActionPill* editButton() const { return m_edit; }
    ActionPill* deleteButton() const { return m_delete; }
    PlaylistFollowButton* followButton() const { return m_follow; }
    QStringList metaTexts() const { return m_metaTexts; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyWidth(int width);

    QString m_id;
    Json m_playlist;
    bool m_wide = false;
    bool m_shapeKnown = false;
    QWidget* m_panel;
    QBoxLayout* m_row;
    QWidget* m_coverBox;
    PlaylistCover* m_cover;
    TextView* m_title;
    TextView* m_description = nullptr;
    ActionPill* m_edit = nullptr;
    ActionPill* m_delete = nullptr;
    PlaylistFollowButton* m_follow = nullptr;
    QStringList m_metaTexts;
};
