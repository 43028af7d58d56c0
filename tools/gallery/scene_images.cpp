// Network pictures: proxied posters at several widths, blurred and plain
// backdrops, a non-proxied picture, broken and unusable addresses; and the
// brand images.
#include "gallery/gallery.h"
#include "kit/media/app_network_image.h"
#include "kit/media/backdrop_image.h"
#include "kit/paint/brand_mark.h"
#include "kit/text/text_view.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// Puts a picture of a forced size above a small centred caption. The layout makes both of them
// children of the box, so the caller has only the box to place.
QWidget* captioned(QWidget* picture, const QString& caption, QSize size)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    picture->setFixedSize(size);
    // A caption can be wider than its picture, as under the 64-pixel poster; the alignment then
    // keeps the picture in the middle of the box.
    column->addWidget(picture, 0, Qt::AlignHCenter);
    auto* text = new TextView(caption, textStyle(11, 500, Palette::textSecondary));
    text->setAlign(TextAlign::center);
    column->addWidget(text);
    return box;
}

// Wraps the few settings these scenes vary in a spec and makes the view without a parent. An empty
// width means that no width is given at all, which is different from a width of zero.
AppNetworkImageView* picture(const QString& url, std::optional<qreal> width, bool blurred = false,
                             const QString& label = QString())
{
    AppNetworkImageSpec spec;
    spec.url = url;
    spec.width = width;
    spec.blurred = blurred;
    spec.label = label;
    return new AppNetworkImageView(std::move(spec));
}

// The pictures of every network image view below `root`.
QList<NetworkImage*> viewPictures(QWidget* root)
{
    // The search goes through all levels below root, so views nested in caption boxes and rows are
    // found too. The list holds plain pointers that belong to the views and must not outlive them.
    QList<NetworkImage*> out;
    for (auto* view : root->findChildren<AppNetworkImageView*>())
        out << view->networkImage()->image();
    return out;
}
} // namespace

// Lays out three rows on one dark page: posters, special cases and backdrops. Only then is the
// page shown and its pictures waited for, so the wait covers views from all the rows.
QV_GALLERY_SCENE("images", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    auto view = Gallery::darkPage();
    auto* column = new QVBoxLayout(view.get());
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(16);

    // Proxied posters sized for their width (the request asks for the next step).
    auto* posters = new QHBoxLayout;
    posters->setSpacing(16);
    for (int w : {64, 112, 146, 172, 196}) {
        // The width is part of the ref, so the five posters have five different addresses and none
        // can stand in for another.
        const QString url = QStringLiteral("/api/v1/image?ref=poster-gallery-%1").arg(w);
        // The height is one and a half times the width in whole numbers: 64 gives 96 and 146 gives
        // 219. Bottom alignment lines the captions up although the posters differ in height.
        posters->addWidget(captioned(picture(url, w), QStringLiteral("w %1").arg(w), QSize(w, w * 3 / 2)),
                           0, Qt::AlignBottom);
    }
    posters->addStretch(1);
    column->addLayout(posters);

    // Blurred, plain, non-proxied, broken and unusable.
    auto* others = new QHBoxLayout;
    others->setSpacing(16);
    // This picture and the next share address, width and box, and differ only in the blur flag, so
    // they can be compared side by side.
    others->addWidget(captioned(picture(QStringLiteral("/api/v1/image?ref=backdrop-gallery"), 240, true),
                                QStringLiteral("blurred (64)"), QSize(240, 135)));
    others->addWidget(captioned(picture(QStringLiteral("/api/v1/image?ref=backdrop-gallery"), 240),
                                QStringLiteral("plain 240"), QSize(240, 135)));
    others->addWidget(captioned(picture(QStringLiteral("/media/images/backdrop-plain.webp"), std::nullopt),
                                QStringLiteral("webp, own size"), QSize(240, 135)));
    others->addWidget(captioned(picture(QStringLiteral("/api/v1/image?ref=broken-gallery"), 100),
                                QStringLiteral("broken"), QSize(100, 150)));
    // The label is the last parameter, so the blur flag has to be written out before it. No other
    // picture here carries a label.
    others->addWidget(captioned(picture(QStringLiteral("ftp://example.org/x.png"), 100, false,
                                        QStringLiteral("Arrival · ورود")),
                                QStringLiteral("unusable + label"), QSize(100, 150)));
    others->addStretch(1);
    column->addLayout(others);

    // Backdrops: the service's blur for proxied pictures, ours for others.
    auto* backdrops = new QHBoxLayout;
    backdrops->setSpacing(16);
    // Both backdrops get the same placeholder colour and box, which leaves the address as the only
    // difference between them.
    auto* served = new BackdropImage(QStringLiteral("/api/v1/image?ref=backdrop-gallery"), Palette::imagePlaceholder);
    auto* client = new BackdropImage(QStringLiteral("/media/images/backdrop-plain.webp"), Palette::imagePlaceholder);
    backdrops->addWidget(captioned(served, QStringLiteral("backdrop (service blur)"), QSize(320, 140)));
    backdrops->addWidget(captioned(client, QStringLiteral("backdrop (client blur)"), QSize(320, 140)));
    backdrops->addStretch(1);
    column->addLayout(backdrops);
    column->addStretch(1);

    view->resize(args.size);
    view->show();
    // The local view lives in the coroutine's frame, so the plain pointer given to the wait stays
    // good while the scene is suspended. The wait limit is 6000 unless --wait-ms sets another.
    QCoro::Task<> pictures = Gallery::waitForPictures(view.get(), args.intValue("wait-ms", 6000), viewPictures);
    co_await std::move(pictures);
    co_return view;
});

// The arguments are unnamed because no option is read, not even the size: the page is returned
// neither resized nor shown by the scene. Nothing is awaited either, as the images come from
// built-in resources.
QV_GALLERY_SCENE("brand", [](SceneArgs) -> QCoro::Task<std::unique_ptr<QWidget>> {
    auto view = Gallery::darkPage();
    auto* column = new QVBoxLayout(view.get());
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(18);
    for (qreal size : {14.0, 20.0, 22.0, 26.0}) {
        auto* row = new QHBoxLayout;
        row->addWidget(new BrandMark(size));
        // A qreal without a fraction prints as a whole number, so the first caption reads
        // "BrandMark 14".
        auto* text = new TextView(QStringLiteral("BrandMark %1").arg(size), textStyle(12, 500, Palette::textSecondary));
        row->addWidget(text);
        row->addStretch(1);
        column->addLayout(row);
    }
    auto* pictures = new QHBoxLayout;
    for (const char* path : {":/brand/quorvane_mark.png", ":/brand/splash_letters.png", ":/brand/splash_leaf.png"}) {
        auto* label = new QLabel;
        QPixmap pixmap(QString::fromLatin1(path));
        // The width follows the height, so a 300 by 240 image becomes 150 by 120. A path that
        // fails to load gives a null pixmap and an empty label, not an error.
        label->setPixmap(pixmap.scaledToHeight(120, Qt::SmoothTransformation));
        pictures->addWidget(label);
    }
    pictures->addStretch(1);
    column->addLayout(pictures);
    column->addStretch(1);
    co_return view;
});
