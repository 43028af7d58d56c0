/*
 * Switches between a loading backdrop and a poster wall with a shade over it, depending on whether
 * setPosters() gets any addresses. The children are held in QPointers, which turn null when a
 * child is deleted, so those pointers also record which state is showing. place() stretches
 * whichever children exist over the whole view.
 */
#include "core/signin/sign_in_backdrop.h"
#include "core/signin/auth_side_panel.h"
#include "core/signin/poster_wall.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/media/loading_backdrop.h"
#include "kit/paint/shade_overlay.h"
#include "kit/tokens/tokens.h"

#include <QPaintEvent>
#include <QPainter>

SignInShade::SignInShade(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SignInShade::paintEvent(QPaintEvent* event)
{
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    // The cache is measured in device pixels: 400 x 300 at a ratio of 1.5 needs 600 x 450. The
    // shade is rendered again when that size changes.
    if (m_cache.size() != pixels) {
        m_cache = QPixmap(pixels);
        m_cache.setDevicePixelRatio(dpr);
        // A new QPixmap has undefined content, so it must be cleared before the shade is painted
        // on it.
        m_cache.fill(Qt::transparent);
        QPainter cp(&m_cache);
        ShadeOverlay::paintShade(cp, QRectF(rect()));
    }
    QPainter p(this);
    // Rectangle by rectangle: under a clip of several Qt would blend the
    // picture span by span.
    const QRegion region = event->region();
    for (const QRect& part : region) {
        // A single rectangle needs no clip of its own, since Qt already limits painting to the
        // event's region.
        if (region.rectCount() > 1)
            p.setClipRect(part);
        p.drawPixmap(0, 0, m_cache);
    }
}

SignInBackdrop::SignInBackdrop(QWidget* parent) : QWidget(parent)
{
    // Qt no longer clears the background, so each repaint must be covered by paintEvent() here or
    // by the wall.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setPosters({});
}

bool SignInBackdrop::showsWall() const
{
    return m_wall != nullptr;
}

AuthSidePanel* SignInBackdrop::wall() const
{
    return m_wall;
}

FadeSlideIn* SignInBackdrop::wallEntrance() const
{
    return m_entrance;
}

LoadingBackdrop* SignInBackdrop::loadingBackdrop() const
{
    return m_loading;
}

void SignInBackdrop::setStillArea(std::function<QRegion()> area, int refreshMs)
{
    m_stillArea = std::move(area);
    m_stillRefreshMs = refreshMs;
    // The values are also kept, so that a wall created later by setPosters() receives them.
    if (m_wall)
        m_wall->setStillArea(m_stillArea, m_stillRefreshMs);
}

void SignInBackdrop::setPosters(const QStringList& posters)
{
    if (posters.isEmpty()) {
        delete m_entrance; // the wall with it
        delete m_shade;
        if (!m_loading) {
            m_loading = new LoadingBackdrop(QString(), Palette::brandRed, Palette::violet, this);
            m_loading->lower();
            m_loading->show();
        }
    } else if (m_wall) {
        // The existing wall takes the new list, so its entrance does not play again.
        m_wall->setPosters(posters);
    } else {
        delete m_loading;
        m_wall = new AuthSidePanel(posters);
        m_wall->setBackgroundColor(Palette::background);
        m_wall->setStillArea(m_stillArea, m_stillRefreshMs);
        m_entrance = new FadeSlideIn(m_wall, 0, 0, kWallFadeMs, true, this);
        m_shade = new SignInShade(this);
        m_entrance->show();
        m_shade->show();
        m_shade->raise();
    }
    // Children made just now have no geometry yet, and no resize event need follow.
    place();
}

void SignInBackdrop::place()
{
    const QRect r = rect();
    if (m_loading)
        m_loading->setGeometry(r);
    if (m_entrance)
        m_entrance->setGeometry(r);
    if (m_shade)
        m_shade->setGeometry(r);
}

void SignInBackdrop::resizeEvent(QResizeEvent*)
{
    place();
}

void SignInBackdrop::paintEvent(QPaintEvent* event)
{
    // Once in, the wall lays the background under its posters in the same
    // pass: one fill a frame instead of two.
    if (m_wall && m_entrance && m_entrance->progress() >= 1)
        return;
    QPainter p(this);
    p.fillRect(event->rect(), Palette::background);
}
