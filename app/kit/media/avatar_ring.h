#pragma once
// The two avatar views every screen uses: AvatarRing shows a spec at a size,
// optionally inside the brand's gradient ring; UserAvatar shows a user given
// by name and avatar_url (never loaded as a picture: always the mascot).
#include "kit/media/avatar_painter.h"

#include <QPixmap>
#include <QWidget>
#include <optional>

class AvatarRing : public QWidget
{
    Q_OBJECT
public:
    explicit AvatarRing(AvatarSpec spec, qreal size, bool ring = false, QWidget* parent = nullptr);

    const AvatarSpec& spec() const { return m_spec; }
    qreal avatarSize() const { return m_size; }
    bool hasRing() const { return m_ring; }

    // A spec with the same key changes nothing and repaints nothing.
    void setSpec(const AvatarSpec& spec);
    void setAvatarSize(qreal size);
    void setRing(bool ring);
    // Draws the whole view at this opacity (1 by default).
    void setOpacity(qreal opacity);
    qreal opacity() const { return m_opacity; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Draws the whole view (ring, gap and avatar) into a square of `size`.
    static void paintAvatarRing(QPainter& painter, const QRectF& square, const AvatarSpec& spec, bool ring);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void invalidate();

    AvatarSpec m_spec;
    qreal m_size;
    bool m_ring;
    qreal m_opacity = 1;
    // The painted avatar, kept until the spec's key, the size, the ring or
    // the pixel ratio changes.
    QPixmap m_cache;
    QString m_cacheKey;
};

class UserAvatar : public AvatarRing
{
    Q_OBJECT
public:
    UserAvatar(const QString& name, qreal size, bool ring = false, std::optional<QString> avatarUrl = std::nullopt,
               QWidget* parent = nullptr);

    void setUser(const QString& name, std::optional<QString> avatarUrl = std::nullopt);
    const QString& name() const { return m_name; }
    const std::optional<QString>& avatarUrl() const { return m_avatarUrl; }

private:
    QString m_name;
    std::optional<QString> m_avatarUrl;
};
