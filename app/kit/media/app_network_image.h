#pragma once
// Every picture the client loads from the network: the address made absolute,
// a proxied address sized for the screen, a shimmering block while it loads
// and a coloured placeholder when there is no usable address or the load fails.
#include "kit/images/network_image.h"
#include "kit/text/text_block.h"
#include "kit/tokens/tokens.h"

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class AnimationClock;
class HiddenRelease;

// What a network picture asks for, from its fields and its screen.
struct NetworkImagePlan
{
    bool usable = false;            // false: placeholder, no request
    QString address;                // the request address
    std::optional<int> decodeWidth; // none: decoded at its own size
    int width = 0;                  // the wanted width in device pixels (64 when blurred)
};

// Device pixel ratios above this count as this.
constexpr qreal kMaxImagePixelRatio = 2;
// Without a known width a picture is sized for at most this many logical pixels.
constexpr qreal kMaxUnknownImageWidth = 540;
// The width of the proxy's blurred variant.
constexpr int kBlurredImageWidth = 64;

NetworkImagePlan planNetworkImage(const QString& url, std::optional<qreal> width, bool blurred, qreal devicePixelRatio,
                                  qreal windowWidth);

// The coloured placeholder of a picture: a diagonal gradient of its colour
// with the film icon, or with a label in its place.
class ImagePlaceholder : public PaintLayer
{
    Q_OBJECT
public:
    explicit ImagePlaceholder(const QColor& color = Palette::imagePlaceholder, const QString& label = QString(),
                              QObject* parent = nullptr);
    QColor color() const { return m_color; }
    QString label() const { return m_label; }
    void paint(QPainter& painter, const QRectF& rect) override;

    // The dark end of the gradient: the colour's HSL lightness x 0.35, kept within 0.05..0.2.
    static QColor darkShade(const QColor& color);

private:
    QColor m_color;
    QString m_label;
    TextBlock m_text;
};

// The shimmering block shown while a picture loads: the skeleton look, tinted
// by the picture's colour, with square corners.
class ImageLoadingBlock : public PaintLayer
{
    Q_OBJECT
public:
    explicit ImageLoadingBlock(const QColor& color, QObject* parent = nullptr);
    void paint(QPainter& painter, const QRectF& rect) override;
    void setShown(bool shown) override;
    // Pauses the shimmer while `widget` is hidden.
    void setPauseWith(QWidget* widget);

private:
    QColor m_color;
    AnimationClock* m_clock;
};

struct AppNetworkImageSpec
{
    QString url;                                    // absolute, or a path starting with "/"
    QColor placeholderColor = Palette::imagePlaceholder;
    ImageFit fit = ImageFit::cover;
    QPointF alignment{0, 0};                        // (0, -1): top centre
    std::optional<qreal> width;                     // the logical width, when the caller knows it
    bool blurred = false;
    QString label;                                  // shown by the placeholder instead of the film icon
    // Makes the view shown while the picture loads, in place of the shimmering block.
    std::function<PaintLayer*(QWidget* context)> loadingView;
};

// The network picture as a layer; its context widget gives the screen's pixel
// ratio and the window's width (and pauses its animations while hidden).
class AppNetworkImage : public PaintLayer
{
    Q_OBJECT
public:
    explicit AppNetworkImage(AppNetworkImageSpec spec, QWidget* context, QObject* parent = nullptr);
    ~AppNetworkImage() override;

    const AppNetworkImageSpec& spec() const { return m_spec; }
    void setSpec(AppNetworkImageSpec spec);
    // Plans the request again (after a move to another screen or a resize of the window).
    void refresh();
    const NetworkImagePlan& plan() const { return m_plan; }
    // The loading picture; none while the placeholder shows for an unusable address.
    NetworkImage* image() const { return m_image; }
    bool isShowingPicture() const;

    void paint(QPainter& painter, const QRectF& rect) override;

private:
    void rebuild();

    AppNetworkImageSpec m_spec;
    QPointer<QWidget> m_context;
    NetworkImagePlan m_plan;
    NetworkImage* m_image = nullptr;
    ImagePlaceholder* m_placeholder = nullptr;
    // The decoded picture is held only while the context can be seen.
    std::unique_ptr<HiddenRelease> m_release;
};

// A widget that shows an AppNetworkImage filling its box.
class AppNetworkImageView : public PaintLayerView
{
    Q_OBJECT
public:
    explicit AppNetworkImageView(AppNetworkImageSpec spec, QWidget* parent = nullptr);
    AppNetworkImage* networkImage() const { return m_image; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppNetworkImage* m_image;
};
