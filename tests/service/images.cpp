/*
 * Draws pictures from text inputs and returns them as encoded bytes. Each public drawing function
 * settles the size, builds a key from whatever affects the result, and passes a drawing callback
 * to cached(), which runs it only on a miss. The cache and its order queue are shared by all
 * callers under g_mutex, which also covers the drawing itself.
 */
#include "images.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPen>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

namespace images {
namespace {

// QPainter with text is used from several request threads; drawing is
// serialised, and finished pictures are kept.
std::mutex g_mutex;
std::map<std::string, QByteArray> g_cache;
// Holds the keys of g_cache, oldest insertion first; the two must change together.
std::deque<std::string> g_cacheOrder;

// A 32-bit FNV-1a hash; the unsigned product wraps by design. Unlike std::hash, it gives the same
// value, and so the same colours, in every build.
quint32 hashOf(const std::string& s)
{
    quint32 h = 2166136261u;
    for (unsigned char c : s) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

bool isLandscape(const std::string& ref)
{
    // rfind with position 0 matches only at the start, so "poster-banner" counts as portrait.
    for (const char* prefix : {"backdrop", "banner", "episode", "still"})
        if (ref.rfind(prefix, 0) == 0)
            return true;
    return false;
}

QByteArray encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        return {};
    return bytes;
}

QImage drawPicture(const std::string& key, int width, int height, const QString& caption, const QString& label)
{
    QImage image(width, height, QImage::Format_RGB32);
    const int hue = static_cast<int>(hashOf(key) % 360);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, width, height);
    bg.setColorAt(0, QColor::fromHsv(hue, 150, 200));
    bg.setColorAt(1, QColor::fromHsv((hue + 50) % 360, 210, 55));
    p.fillRect(image.rect(), bg);
    // A few soft bands so that scaling and blurring show.
    p.setPen(Qt::NoPen);
    // The circles grow from 0.25 to 0.61 of the longer side while their centres move right and up;
    // for 480×720 the radii run from 180 to about 439.
    for (int i = 0; i < 4; ++i) {
        QColor band = QColor::fromHsv((hue + 120 + i * 30) % 360, 120, 255);
        band.setAlpha(28);
        p.setBrush(band);
        const qreal r = (0.25 + 0.12 * i) * std::max(width, height);
        p.drawEllipse(QPointF(width * (0.2 + 0.2 * i), height * (0.8 - 0.15 * i)), r, r);
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // Text scales with the shorter side: 480×720 gives a base of 40, a label of 60 pixels and a
    // caption of 26. The minimums keep tiny pictures at a valid font size.
    const int base = std::max(6, std::min(width, height) / 12);
    if (!label.isEmpty()) {
        font.setPixelSize(std::max(7, base * 3 / 2));
        p.setFont(font);
        const QRect middle(width / 16, height / 6, width - width / 8, height * 3 / 5);
        p.setPen(QColor(0, 0, 0, 120));
        // A dark copy shifted by two pixels goes first, as a shadow that keeps the white text
        // readable on light areas.
        p.drawText(middle.translated(2, 2), Qt::AlignCenter | Qt::TextWordWrap, label);
        p.setPen(Qt::white);
        p.drawText(middle, Qt::AlignCenter | Qt::TextWordWrap, label);
    }
    // The reference itself, small, along the bottom (or in the middle when there is no label).
    font.setPixelSize(label.isEmpty() ? base : std::max(6, base * 2 / 3));
    p.setFont(font);
    const QRect captionBox = label.isEmpty() ? QRect(width / 16, 0, width - width / 8, height)
                                             : QRect(width / 16, height * 4 / 5, width - width / 8, height / 5);
    p.setPen(QColor(255, 255, 255, 210));
    p.drawText(captionBox, Qt::AlignCenter | Qt::TextWrapAnywhere, caption);
    p.end();
    return image;
}

// Shrinking discards the detail and smooth enlarging spreads what is left: 480×720 goes to 40×60,
// 80×120 and back. The minimum of 1 avoids a zero size, for which scaled() returns a null image.
QImage blurred(const QImage& image)
{
    const int w = image.width(), h = image.height();
    QImage small = image.scaled(std::max(1, w / 12), std::max(1, h / 12), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    small = small.scaled(std::max(1, w / 6), std::max(1, h / 6), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return small.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The callback runs with the mutex held, so simultaneous requests for one picture draw it once. It
// must not call cached() itself, as std::mutex is not recursive. An empty result is stored like
// any other.
QByteArray cached(const std::string& key, const std::function<QByteArray()>& make)
{
    std::lock_guard lock(g_mutex);
    auto it = g_cache.find(key);
    if (it != g_cache.end())
        return it->second;
    QByteArray bytes = make();
    g_cache[key] = bytes;
    g_cacheOrder.push_back(key);
    // Eviction follows insertion, not use: a hit does not move its key back in the queue.
    while (g_cacheOrder.size() > 300) {
        g_cache.erase(g_cacheOrder.front());
        g_cacheOrder.pop_front();
    }
    return bytes;
}

} // namespace

QByteArray proxyPng(const ProxyRequest& r)
{
    const bool landscape = isLandscape(r.ref);
    // A positive width wins over "full", and both are then clamped: 5000 becomes 2400. A width of
    // 480 gives a height of 720 in portrait or 270 in landscape.
    int width = r.width > 0 ? r.width : (r.full ? (landscape ? 1920 : 1000) : 480);
    width = std::clamp(width, 16, 2400);
    const int height = landscape ? width * 9 / 16 : width * 3 / 2;
    // Uses the clamped width, so requests for 3000 and 2400 share an entry. "full" is left out
    // because it affects nothing but the width.
    const std::string key = "proxy\n" + r.ref + "\n" + std::to_string(width) + (r.blur ? "b" : "") + "\n" + r.label;
    return cached(key, [&] {
        QImage image = drawPicture(r.ref, width, height, QString::fromStdString(r.ref), QString::fromStdString(r.label));
        if (r.blur)
            image = blurred(image);
        return encode(image, "PNG");
    });
}

QByteArray namedImage(const std::string& baseName, const std::string& format)
{
    if (format == "webp" && !webpSupported())
        return {};
    int width = isLandscape(baseName) ? 1280 : 480;
    int height = isLandscape(baseName) ? 720 : 720;
    // Only a size at the very end counts, with at most four digits a side, so toInt() cannot
    // overflow. "-0x50" becomes 1×50, and "-12345x10" does not match and keeps the default size.
    static const QRegularExpression sized(QStringLiteral("-(\\d{1,4})x(\\d{1,4})$"));
    const auto m = sized.match(QString::fromStdString(baseName));
    if (m.hasMatch()) {
        width = std::clamp(m.captured(1).toInt(), 1, 2400);
        height = std::clamp(m.captured(2).toInt(), 1, 2400);
    }
    const std::string key = "named\n" + baseName + "\n" + format;
    return cached(key, [&] {
        const QImage image = drawPicture(baseName, width, height, QString::fromStdString(baseName), QString());
        return encode(image, format == "webp" ? "WEBP" : "PNG");
    });
}

bool webpSupported()
{
    // WebP depends on the installed Qt image plugins; the list is queried once and the answer
    // kept.
    static const bool supported = QImageWriter::supportedImageFormats().contains("webp");
    return supported;
}

QByteArray captchaPng(const std::string& text)
{
    return cached("captcha\n" + text, [&] {
        const int width = 180, height = 64;
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(0x1E, 0x1E, 0x26));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const quint32 h = hashOf(text);
        for (int i = 0; i < 6; ++i) {
            // Different shifts of one hash vary the colour and ends of each line, yet the same
            // text gives the same picture.
            p.setPen(QPen(QColor::fromHsv(static_cast<int>((h >> i) % 360), 90, 140), 1.5));
            p.drawLine(0, static_cast<int>((h >> (i * 3)) % height), width, static_cast<int>((h >> (i * 2 + 1)) % height));
        }
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setBold(true);
        font.setPixelSize(34);
        p.setFont(font);
        const QString s = QString::fromStdString(text);
        // Five characters get (180 - 20) / 5 = 32 pixels each. Empty text skips the division by
        // zero and leaves only the lines.
        const qreal step = s.isEmpty() ? 0 : (width - 20.0) / s.size();
        for (int i = 0; i < s.size(); ++i) {
            p.save();
            p.translate(14 + step * i + step / 2, height / 2.0);
            // The remainder is 0 to 24, so each character tilts between -12 and 12 degrees. save()
            // and restore() keep the shifts and turns from adding up.
            p.rotate(((h >> (i % 24)) % 25) - 12.0);
            p.setPen(QColor(0xF5, 0xF5, 0xF7));
            p.drawText(QRectF(-step / 2, -24, step, 48), Qt::AlignCenter, s.mid(i, 1));
            p.restore();
        }
        p.end();
        return encode(image, "PNG");
    });
}

} // namespace images
