#pragma once
// The poster card: the title's poster that tilts toward the pointer, lights
// up with a sheen, a coloured glow and a play button while highlighted, and
// opens the title page (the poster flying to the page) when tapped.
#include "core/models/title.h"
#include "kit/motion/animation.h"
#include "kit/controls/new_badge.h"
#include "kit/media/poster_hero.h"
#include "kit/controls/pressable.h"
#include "kit/controls/rating_chip.h"
#include "kit/media/rating_text.h"
#include "kit/text/text_block.h"

#include <QPixmap>
#include <QTransform>
#include <functional>
#include <memory>
#include <optional>

// The card's accent: 45 % of the way from the title colour to the brand red.
QColor posterAccentColor();
// The perspective turn of a poster box of `size` for a tilt in [-1, 1]², about the box's centre.
QTransform posterTiltTransform(const QPointF& tilt, const QSizeF& size);
// The tilt for a pointer at `position` inside a poster `width` wide (1.5 x width high).
QPointF posterTiltAt(const QPointF& position, qreal width);
// The caption's meta line: the year in Persian digits (when above 0) and the kind.
QString posterMetaText(const Title& title);

class HiddenRelease;

class TiltCard : public Pressable
{
    Q_OBJECT
public:
    static constexpr qreal kCornerRadius = 16;
    static constexpr qreal kCaptionHeight = 50;

    TiltCard(const Title& title, qreal width, std::optional<QString> badge = std::nullopt, bool showCaption = false,
             bool showNameOverlay = true, QWidget* parent = nullptr);
    ~TiltCard() override;

    const Title& title() const { return m_title; }
    qreal cardWidth() const { return m_width; }
    bool showsCaption() const { return m_showCaption; }
    const std::optional<QString>& badge() const { return m_badge; }

    // Replaces the default tap (opening the title page).
    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }
    // The intent to open the card's title, raised by a tap when no other tap
    // action is set; the page that shows the card decides where it leads.
    using OpenIntent = std::function<void(const Title& title, const PosterHeroSpec& hero)>;
    void setOnOpen(OpenIntent onOpen) { m_onOpen = std::move(onOpen); }
    void setOnHover(std::function<void(bool)> onHover) { m_onHover = std::move(onHover); }

    PosterHeroSpec heroSpec() const { return m_hero->spec(); }
    AppNetworkImage* poster() const { return m_hero->poster(); }
    QRectF posterRect() const;
    // The tilt the pointer asks for, and the one shown while it eases toward it.
    QPointF tilt() const { return m_tilt; }
    QPointF shownTilt() const { return m_shownTilt.value(); }

    QSize sizeHint() const override;

    // Durations, shortenable in tests.
    int tiltDurationMs = 380;

protected:
    void paintEvent(QPaintEvent* event) override;
    void pressableStateChanged() override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void tapped();
    void hoverChanged(bool hovered);
    void setTilt(const QPointF& tilt);
    void markLayerDirty();
    void renderLayer(qreal dpr);
    void paintPosterBox(QPainter& painter, const QRectF& box);
    void paintCaption(QPainter& painter);
    void updateShadow();
    QRectF dubbedIconRect() const;
    QRectF subtitleIconRect() const;
    QTransform currentTransform() const;

    Title m_title;
    qreal m_width;
    std::optional<QString> m_badge;
    bool m_showCaption;
    bool m_showNameOverlay;
    std::function<void()> m_onTap;
    OpenIntent m_onOpen;
    std::function<void(bool)> m_onHover;
    PosterHero* m_hero;

    QPointF m_tilt{0, 0};
    Animated<QPointF> m_shownTilt;
    Animated<qreal> m_posterScale;
    Animated<qreal> m_glow;      // shadow and border: 0 at rest, 1 highlighted
    Animated<qreal> m_sheen;     // the sheen's alignment, -3 to +3
    Animated<qreal> m_playOpacity;
    Animated<qreal> m_playScale;
    Animated<qreal> m_captionTint;

    TextBlock m_nameOverlay;
    TextBlock m_captionName;
    TextBlock m_captionMeta;
    RatingChipPainter m_rating;
    NewBadgePainter m_newBadge;

    QPixmap m_layer; // the poster box, painted again only when it changes
    bool m_layerDirty = true;
    std::unique_ptr<HiddenRelease> m_release; // the layer goes while hidden
};
