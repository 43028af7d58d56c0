#pragma once
// One playlist of a grid: the cover (status chip at the top start, the count
// badge at the bottom end, darkened towards the bottom) over the title, the
// owner line with its avatar and the followers line. Hovered, it rises, its
// outline and shadow take the title's colour and a sheen sweeps over it.
#include "core/base/json.h"
#include "kit/controls/pressable.h"
#include "kit/paint/paint_cache.h"

class HoverSheen;
class PlaylistCover;
class StatusChip;
class TextView;
class UserAvatar;

class PlaylistCard : public Pressable
{
    Q_OBJECT
public:
    static constexpr int kTextBlockHeight = 112;
    static constexpr qreal kRise = 4;

    PlaylistCard(const Json& summary, std::function<void()> onTap, QWidget* parent = nullptr);

    PlaylistCover* cover() const { return m_cover; }
    StatusChip* statusChip() const { return m_chip; }
    TextView* titleView() const { return m_title; }
    TextView* ownerView() const { return m_owner; }
    TextView* followersView() const { return m_followers; }
    QString countText() const { return m_countText; }
    HoverSheen* sheen() const { return m_sheen; }
    QColor accent() const { return m_accent; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void pressableStateChanged() override;

private:
    void place();
    void applyLift();
    // The face's top: kRise at rest, 0 fully lifted.
    int faceTop() const;

    QColor m_accent;
    QString m_countText;
    QWidget* m_face;
    PlaylistCover* m_cover;
    QWidget* m_shade;
    StatusChip* m_chip;
    QWidget* m_badge;
    TextView* m_title;
    QWidget* m_ownerLine;
    TextView* m_owner;
    UserAvatar* m_ownerAvatar;
    QWidget* m_followersLine;
    TextView* m_followers;
    HoverSheen* m_sheen;
    Animated<qreal> m_lift;
    PaintCache m_faceCache;
};
