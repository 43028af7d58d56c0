#pragma once
// A network picture shown heavily blurred (the glow behind the hot carousel,
// the background of trend cards). The blur is made once per picture, box
// size and blur, when the picture arrives or the box changes size, and kept
// in a shared cache: painting only draws the kept image, scaled up.
#include "kit/media/app_network_image.h"

#include <QImage>
#include <QPixmap>
#include <memory>

class HiddenRelease;

class BlurredPictureLayer : public PaintLayer
{
    Q_OBJECT
public:
    // `scale`: the picture grows about the box's centre; `fadeEdges`: its
    // edges fade to transparent.
    BlurredPictureLayer(AppNetworkImageSpec spec, qreal sigma, qreal scale, bool fadeEdges, QWidget* context,
                        QObject* parent = nullptr);
    ~BlurredPictureLayer() override;

    void setBoxSize(const QSize& size);
    qreal sigma() const { return m_sigma; }
    bool hasBlurred() const { return !m_blurred.isNull(); }
    AppNetworkImage* picture() const { return m_picture; }
    void paint(QPainter& painter, const QRectF& rect) override;

    // How many blurs have been computed in this process (tests, benchmarks).
    static int blurCount();

private:
    void prepare();
    AppNetworkImageSpec m_spec;
    qreal m_sigma;
    qreal m_scale;
    bool m_fadeEdges;
    AppNetworkImage* m_picture;
    QSize m_box;
    QImage m_blurred;
    QPixmap m_shown; // the blur scaled to the box (times the scale), made once per box
    std::unique_ptr<HiddenRelease> m_release; // both go while the context is hidden
};
