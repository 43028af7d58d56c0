#pragma once
// The title's full-size poster in a rounded frame with a deep shadow. The
// tapped card's picture (already loaded) stands in while the full poster
// loads, and, with a hero spec, the card's poster flies into the frame when
// the page opens and back when it closes.
#include "core/models/title.h"
#include "kit/media/poster_hero.h"

#include <QPixmap>
#include <QWidget>
#include <memory>
#include <optional>

class HiddenRelease;

class PosterFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kRadius = kHeroFrameRadius;
    static constexpr qreal kShadowBlur = 40;
    static constexpr qreal kShadowDrop = 18;

    // `width`: the poster's width; the widget adds room for the shadow around it.
    PosterFrame(const Title& title, qreal width, const std::optional<PosterHeroSpec>& spec, QWidget* parent = nullptr);
    ~PosterFrame() override;

    // A new width or another poster; the same ones change nothing.
    void setPoster(const Title& title, qreal width);
    qreal posterWidth() const { return m_width; }
    // The room around the poster kept for the shadow.
    int margin() const { return m_margin; }
    // Where the poster is drawn, in the widget's coordinates.
    QRectF frameRect() const;
    AppNetworkImage* image() const { return m_image; }
    HeroPoster* hero() const { return m_hero; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppNetworkImageSpec imageSpec(const QString& url) const;
    void pictureChanged();

    qreal m_width;
    int m_margin;
    QString m_url;
    std::optional<PosterHeroSpec> m_spec;
    HeroPoster* m_hero = nullptr;
    AppNetworkImage* m_image = nullptr;
    QPixmap m_picture; // the shadow and the poster, drawn once per look
    std::unique_ptr<HiddenRelease> m_release;
};
