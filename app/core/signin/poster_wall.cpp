/*
 * Chooses the poster addresses and computes the wall's layout and motion as plain arithmetic, with
 * no drawing and no state kept between calls. The period from posterWallGeometry() is what
 * posterWallRowShift() expects. It spans kPosterWallPattern posters, the same count after which
 * posterWallAddressIndex() repeats, so a row can jump back by one period without a visible change.
 */
#include "core/signin/poster_wall.h"
#include "core/service/api_client.h"
#include "core/state/app_state.h"

#include <QSet>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {
constexpr qreal kWidePoster = 132;
constexpr qreal kNarrowPoster = 92;
constexpr qreal kWideFrom = 600;
constexpr qreal kPosterAspect = 1.5;
constexpr qreal kGap = 12;
constexpr qreal kDiagonalMargin = 1.1;
constexpr int kExtraPerRow = 9;
constexpr qreal kBaseScale = 1.1;
constexpr qreal kPulse = 0.05;
} // namespace

QStringList authPosterUrlsOf(const QList<Title>& banners, const QList<Title>& titles)
{
    QStringList out;
    QSet<QString> seen;
    auto add = [&](const Title& title) {
        if (out.size() >= kAuthPosterLimit)
            return;
        const std::optional<QString>& url = title.posterUrl;
        // The usability test comes first, so that the optional is not read when it holds no
        // address.
        if (!isUsableImageUrl(url) || seen.contains(*url))
            return;
        seen.insert(*url);
        out << *url;
    };
    for (const Title& t : banners)
        add(t);
    for (const Title& t : titles)
        add(t);
    return out;
}

QStringList authPosterUrls(const AppState& state)
{
    return authPosterUrlsOf(state.homeFeed().banners, state.homeFeedTitles());
}

PosterWallGeometry posterWallGeometry(qreal width, qreal height)
{
    PosterWallGeometry g;
    g.posterWidth = width >= kWideFrom ? kWidePoster : kNarrowPoster;
    g.posterHeight = kPosterAspect * g.posterWidth;
    g.gap = kGap;
    g.diagonal = kDiagonalMargin * std::sqrt(width * width + height * height);
    const qreal rowStep = g.posterHeight + kGap;
    g.rows = int(std::ceil(g.diagonal / rowStep));
    // A row shifts left by up to one period, eight posters, so the extra ones keep its right end
    // covered.
    g.perRow = int(std::ceil(g.diagonal / (g.posterWidth + kGap))) + kExtraPerRow;
    g.box = QSizeF(g.diagonal, g.rows * rowStep);
    g.period = kPosterWallPattern * (g.posterWidth + kGap);
    return g;
}

int posterWallAddressIndex(int row, int k, int count)
{
    if (count <= 0)
        return -1;
    // Row 2, poster 11 of 40 addresses: (10 + 3) % 40 = 13.
    return (5 * row + (k % kPosterWallPattern)) % count;
}

qreal posterWallRowShift(int row, qreal t, qreal period)
{
    if (period <= 0)
        return 0;
    const qreal s = std::fmod(t * period, period);
    // Both directions stay between -period and 0, so no gap opens on the left. With a period of
    // 1152 and t = 0.25, even rows are at -288 and odd rows at -864.
    return row % 2 == 0 ? -s : s - period;
}

qreal posterWallScale(qreal t)
{
    return kBaseScale + kPulse * std::sin(2 * M_PI * t);
}
