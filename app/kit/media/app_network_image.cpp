/*
 * Plans how a remote picture is requested and paints it as a layer, with a placeholder when there
 * is nothing usable to load. planNetworkImage() turns the address, width and pixel ratio into a
 * plan; AppNetworkImage::rebuild() creates from it either a NetworkImage, with its loading and
 * failure layers, or a lone ImagePlaceholder. Changes of the picture are passed on through the
 * layer's own changed() signal. The view at the end hosts one such layer and has the plan checked
 * again each time it is shown.
 */
#include "kit/media/app_network_image.h"
#include "core/base/origin.h"
#include "kit/motion/animation.h"
#include "kit/controls/skeleton.h"
#include "kit/paint/hidden_release.h"
#include "kit/paint/icon.h"
#include "kit/tokens/type_styles.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QUrl>
#include <cmath>

namespace {
constexpr qreal kPlaceholderIconSize = 28;
constexpr qreal kPlaceholderLabelInset = 12;
constexpr qreal kPlaceholderLabelSize = 15;
constexpr int kPlaceholderLabelLines = 6;
const QString kFilmIcon = QStringLiteral("movie_creation_outlined");
} // namespace

NetworkImagePlan planNetworkImage(const QString& url, std::optional<qreal> width, bool blurred, qreal devicePixelRatio,
                                  qreal windowWidth)
{
    NetworkImagePlan plan;
    const QString absolute = absoluteUrl(url.trimmed());
    const QUrl parsed(absolute, QUrl::TolerantMode); // as lenient as isUsableImageUrl
    // Only an http or https address with a host gets further; anything else returns the default
    // plan, which rebuild() answers with a placeholder.
    if (absolute.isEmpty() || !parsed.isValid()
        || (parsed.scheme() != QLatin1String("http") && parsed.scheme() != QLatin1String("https"))
        || parsed.host().isEmpty())
        return plan;
    // A ratio that is zero, negative or not finite counts as 1, and a large one is capped, which
    // bounds the pixels asked for.
    const qreal ratio = std::isfinite(devicePixelRatio) && devicePixelRatio > 0
        ? qMin(devicePixelRatio, kMaxImagePixelRatio)
        : 1.0;
    const qreal window = std::isfinite(windowWidth) && windowWidth > 0 ? windowWidth : kMaxUnknownImageWidth;
    // A missing or unusable width falls back on the window's width, itself limited by
    // kMaxUnknownImageWidth.
    const qreal logical = width && std::isfinite(*width) && *width > 0 ? *width : qMin(window, kMaxUnknownImageWidth);
    plan.usable = true;
    // A blurred picture has one fixed width whatever its place. Otherwise a width of 120 at a
    // ratio of 1.5, if the cap allows it, asks for 180 pixels; qMax() keeps a tiny width from
    // rounding to 0.
    plan.width = blurred ? kBlurredImageWidth : qMax(1, int(std::lround(logical * ratio)));
    // When no width was given and the address is not a proxied one, decodeWidth keeps its default.
    if (width || isProxiedImageUrl(absolute))
        plan.decodeWidth = plan.width;
    plan.address = sizedImageUrl(absolute, plan.width, blurred);
    return plan;
}

// ---- ImagePlaceholder ----

ImagePlaceholder::ImagePlaceholder(const QColor& color, const QString& label, QObject* parent)
    : PaintLayer(parent), m_color(color), m_label(label)
{
    // The text block is set up only for a label; paint() returns before using it when the label is
    // empty.
    if (!m_label.isEmpty()) {
        m_text = TextBlock(m_label, textStyle(kPlaceholderLabelSize, 800, whiteAt(0.7)));
        m_text.setMaxLines(kPlaceholderLabelLines);
        m_text.setAlign(TextAlign::center);
    }
}

QColor ImagePlaceholder::darkShade(const QColor& color)
{
    const QColor hsl = color.toHsl();
    // Keeps 35% of the lightness, held between 0.05 and 0.2: 0.5 becomes 0.175, 0.8 would be 0.28
    // and is cut to 0.2, and black is raised to 0.05.
    const qreal lightness = qBound(0.05, hsl.lightnessF() * 0.35, 0.2);
    QColor out = QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), lightness, color.alphaF());
    return out.toRgb();
}

void ImagePlaceholder::paint(QPainter& painter, const QRectF& rect)
{
    if (rect.isEmpty())
        return;
    QLinearGradient fill(rect.topLeft(), rect.bottomRight());
    // Scaled by the colour's own alpha, so a half-transparent colour starts at 0.275 instead of
    // 0.55.
    fill.setColorAt(0, withAlpha(m_color, 0.55 * m_color.alphaF()));
    fill.setColorAt(1, darkShade(m_color));
    painter.fillRect(rect, fill);

    if (m_label.isEmpty()) {
        paintIcon(painter, rect, Icon(kFilmIcon), kPlaceholderIconSize, whiteAt(0.35), Qt::LeftToRight);
        return;
    }
    const QRectF inner = rect.adjusted(kPlaceholderLabelInset, kPlaceholderLabelInset, -kPlaceholderLabelInset,
                                       -kPlaceholderLabelInset);
    // With an inset of 12 on each side, a rectangle 24 or less in width or height has no room for
    // the label and shows the gradient alone.
    if (inner.width() <= 0 || inner.height() <= 0)
        return;
    // The text is centred by its measured height, at most the inner height. The clip cuts off
    // whatever would still reach beyond the inset, and intersecting keeps a clip the caller has
    // set.
    const qreal height = qMin(inner.height(), m_text.sizeFor(inner.width()).height());
    painter.save();
    painter.setClipRect(inner, Qt::IntersectClip);
    m_text.paint(painter, QRectF(inner.left(), inner.center().y() - height / 2, inner.width(), height));
    painter.restore();
}

// ---- ImageLoadingBlock ----

ImageLoadingBlock::ImageLoadingBlock(const QColor& color, QObject* parent)
    : PaintLayer(parent), m_color(color), m_clock(new AnimationClock(this, Skeleton::kCycleMs))
{
    // Each step of the clock asks for a repaint, so the shimmer moves without a timer of its own
    // here.
    connect(m_clock, &AnimationClock::valueChanged, this, &PaintLayer::changed);
    m_clock->repeat();
}

void ImageLoadingBlock::setPauseWith(QWidget* widget) { m_clock->setPauseWith(widget); }

void ImageLoadingBlock::setShown(bool shown)
{
    // The isRunning() tests make repeated calls harmless to the motion: showing a block already
    // shown does not start its cycle again.
    if (shown && !m_clock->isRunning())
        m_clock->repeat();
    else if (!shown && m_clock->isRunning())
        m_clock->stop();
}

void ImageLoadingBlock::paint(QPainter& painter, const QRectF& rect)
{
    if (rect.isEmpty())
        return;
    // The skeleton's look with square corners, tinted by the picture's colour.
    painter.save();
    // The gradient is made from a size alone, so the painter's origin is moved to the rectangle's
    // corner to line the two up.
    painter.translate(rect.topLeft());
    painter.fillRect(QRectF(QPointF(0, 0), rect.size()), Skeleton::shimmerGradient(m_color, rect.size(), m_clock->value()));
    painter.restore();
}

// ---- AppNetworkImage ----

AppNetworkImage::AppNetworkImage(AppNetworkImageSpec spec, QWidget* context, QObject* parent)
    : PaintLayer(parent), m_spec(std::move(spec)), m_context(context)
{
    rebuild();
    // Both callbacks read m_image when they run, since rebuild() replaces it and leaves it null
    // when the address is unusable.
    m_release = std::make_unique<HiddenRelease>(
        context,
        [this] {
            if (m_image)
                m_image->release();
        },
        [this] {
            if (m_image)
                m_image->restore();
        });
}

AppNetworkImage::~AppNetworkImage() = default;

void AppNetworkImage::setSpec(AppNetworkImageSpec spec)
{
    m_spec = std::move(spec);
    rebuild();
}

void AppNetworkImage::refresh()
{
    const qreal ratio = m_context ? m_context->devicePixelRatioF() : qGuiApp->devicePixelRatio();
    const qreal window = m_context ? ScreenMetrics::of(m_context).width : kMaxUnknownImageWidth;
    const NetworkImagePlan plan = planNetworkImage(m_spec.url, m_spec.width, m_spec.blurred, ratio, window);
    // An unchanged plan keeps the current picture; rebuilding would drop it and load it again.
    if (plan.usable == m_plan.usable && plan.address == m_plan.address && plan.decodeWidth == m_plan.decodeWidth)
        return;
    rebuild();
}

bool AppNetworkImage::isShowingPicture() const
{
    // False while loading, after a failure and when only the placeholder exists.
    return m_image && m_image->state() == NetworkImage::State::loaded;
}

void AppNetworkImage::rebuild()
{
    const qreal ratio = m_context ? m_context->devicePixelRatioF() : qGuiApp->devicePixelRatio();
    const qreal window = m_context ? ScreenMetrics::of(m_context).width : kMaxUnknownImageWidth;
    m_plan = planNetworkImage(m_spec.url, m_spec.width, m_spec.blurred, ratio, window);
    // After a rebuild exactly one of m_image and m_placeholder is set, and paint() relies on that.
    // Both old layers go first, since either kind may follow the other when the spec changes.
    delete m_image;
    m_image = nullptr;
    delete m_placeholder;
    m_placeholder = nullptr;

    if (!m_plan.usable) {
        m_placeholder = new ImagePlaceholder(m_spec.placeholderColor, m_spec.label, this);
        Q_EMIT changed();
        return;
    }
    m_image = new NetworkImage(this);
    m_image->setFit(m_spec.fit);
    m_image->setAlignment(m_spec.alignment);
    PaintLayer* loading = m_spec.loadingView ? m_spec.loadingView(m_context) : nullptr;
    // The spec may have no loading view, or its function may return null; the shimmering block is
    // used in both cases.
    if (!loading) {
        auto* block = new ImageLoadingBlock(m_spec.placeholderColor);
        block->setPauseWith(m_context);
        loading = block;
    }
    m_image->setLoadingLayer(loading);
    m_image->setFailureLayer(new ImagePlaceholder(m_spec.placeholderColor, m_spec.label));
    connect(m_image, &PaintLayer::changed, this, &PaintLayer::changed);
    // Set last, so that the fit, the layers and the signal connection are in place before the
    // picture gets its source.
    m_image->setSource(m_plan.address, m_plan.decodeWidth);
    Q_EMIT changed();
}

void AppNetworkImage::paint(QPainter& painter, const QRectF& rect)
{
    if (m_image)
        m_image->paint(painter, rect);
    else if (m_placeholder)
        m_placeholder->paint(painter, rect);
}

// ---- AppNetworkImageView ----

AppNetworkImageView::AppNetworkImageView(AppNetworkImageSpec spec, QWidget* parent)
    : PaintLayerView(parent), m_image(new AppNetworkImage(std::move(spec), this))
{
    setLayer(m_image);
}

void AppNetworkImageView::showEvent(QShowEvent* event)
{
    // The refresh below starts a new load only when the plan differs from the one made at
    // construction, for instance after the view came up on a screen with another pixel ratio.
    PaintLayerView::showEvent(event);
    // The pixel ratio and the window's width are known for sure once shown.
    m_image->refresh();
}
