#pragma once
#include "kit/tokens/motion_tokens.h"
#include "kit/images/network_image_layer.h"

#include <QEasingCurve>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <optional>

class AnimationClock;
class NetworkImageLoader;

// How a picture fills its box; every caller covers it.
enum class ImageFit { cover };

// The source rectangle of a picture of size image that covers a box of size
// box, anchored at alignment (-1..1 on each axis, (0, 0) the centre).
QRectF coverSourceRect(const QSizeF& image, const QSizeF& box, const QPointF& alignment);

// The cached network picture: asks the loader for an address at a decode
// width, shows a loading layer meanwhile and a failure layer when the load
// fails; when the picture arrives the loading layer fades out and the picture
// fades in. A picture already decoded in memory shows at once, without fading.
class NetworkImage : public PaintLayer
{
    Q_OBJECT
public:
    enum class State { idle, loading, loaded, failed };

    explicit NetworkImage(QObject* parent = nullptr);
    ~NetworkImage() override;

    // Starts loading address (when it differs from the current request).
    // An empty address fails at once without a request.
    void setSource(const QString& address, std::optional<int> decodeWidth);
    // Lets go of a shown picture while nothing can see it (its view hidden);
    // the decoded cache may then let it go too. restore() shows it again:
    // from the cache at once, or loaded anew when the cache let it go.
    void release();
    void restore();
    bool isReleased() const { return m_released; }
    QString address() const { return m_address; }
    std::optional<int> decodeWidth() const { return m_decodeWidth; }

    // Owned layers; either may be none (nothing is drawn for it).
    void setLoadingLayer(PaintLayer* layer);
    void setFailureLayer(PaintLayer* layer);
    PaintLayer* loadingLayer() const { return m_loading; }
    PaintLayer* failureLayer() const { return m_failure; }

    void setFit(ImageFit fit) { m_fit = fit; }
    void setAlignment(const QPointF& alignment);
    QPointF alignment() const { return m_alignment; }
    void setFadeDurations(int fadeOutMs, int fadeInMs);
    void setFadeCurve(const QEasingCurve& curve) { m_curve = curve; }
    void setLoader(NetworkImageLoader* loader) { m_loader = loader; }

    State state() const { return m_state; }
    QPixmap pixmap() const { return m_pixmap; }
    bool isFading() const;

    void paint(QPainter& painter, const QRectF& rect) override;

Q_SIGNALS:
    void stateChanged(NetworkImage::State state);

private:
    void adoptLayer(PaintLayer*& slot, PaintLayer* layer);
    void finish(State state, const QPixmap& pixmap, bool fade);
    void updateShownLayers();
    void paintPicture(QPainter& painter, const QRectF& rect);
    NetworkImageLoader& loader() const;

    QString m_address;
    std::optional<int> m_decodeWidth;
    PaintLayer* m_loading = nullptr;
    PaintLayer* m_failure = nullptr;
    ImageFit m_fit = ImageFit::cover;
    QPointF m_alignment{0, 0};
    int m_fadeOutMs = Motion::imageFadeOutMs;
    int m_fadeInMs = Motion::imageFadeInMs;
    QEasingCurve m_curve;
    NetworkImageLoader* m_loader = nullptr;

    State m_state = State::idle;
    QPixmap m_pixmap;
    bool m_released = false;
    quint64 m_generation = 0;
    AnimationClock* m_fade = nullptr;
    qreal m_fadeMs = -1; // elapsed fade time; below 0 when no fade runs

    // The picture already scaled to the last box it covered.
    QPixmap m_fitted;
    qint64 m_fittedSource = 0;
    QSize m_fittedSize;
    QPointF m_fittedAlignment;
};
