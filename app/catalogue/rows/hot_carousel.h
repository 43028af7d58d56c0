#pragma once
// The hot carousel: the first large trending section as an endless ring of
// poster cards that the viewer drags, turns with the arrows or taps into.
// The current title's glow, name and facts, and a page indicator, follow the
// nearest whole page.
#include "catalogue/rows/home_rows.h"
#include "catalogue/rows/row_geometry.h"
#include "kit/controls/pressable.h"
#include "kit/motion/animation.h"
#include "kit/text/text_block.h"

#include <QHash>
#include <QPixmap>
#include <QWidget>
#include <optional>

class AppNetworkImage;
class BlurredPictureLayer;
class RowHeading;
class HotCarousel;

// The blurred, softly edged poster of the current title behind the ring,
// cross-faded when the title changes; one blur per title, kept.
class CarouselGlow : public QWidget
{
    Q_OBJECT
public:
    explicit CarouselGlow(QWidget* parent = nullptr);
    void setTitle(const Title& title, qreal itemWidth, qreal windowWidth);
    QString titleId() const { return m_currentId; }
    BlurredPictureLayer* layerFor(const QString& titleId) const { return m_layers.value(titleId); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF glowBox() const;
    QHash<QString, BlurredPictureLayer*> m_layers;
    QString m_currentId;
    QString m_previousId;
    qreal m_itemWidth = 250;
    qreal m_windowWidth = 1280;
    Animated<qreal> m_fade;
};

// The current title's name and facts, exchanged with a fade and a rise.
class CarouselDetails : public QWidget
{
    Q_OBJECT
public:
    explicit CarouselDetails(QWidget* parent = nullptr);
    void setTitle(const Title& title);
    QString nameText() const { return m_name.text(); }
    QString metaText() const { return m_meta.text(); }
    QSize sizeHint() const override;
    // The facts line: year, kind, rating and two genres, joined by "  •  ".
    static QString metaLine(const Title& title);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_id;
    TextBlock m_name, m_meta, m_oldName, m_oldMeta;
    Animated<qreal> m_swap;
};

// One dot per title; the current one long and red.
class PageDots : public QWidget
{
    Q_OBJECT
public:
    explicit PageDots(QWidget* parent = nullptr);
    void setState(int count, int current);
    int current() const { return m_current; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_count = 0;
    int m_current = 0;
    int m_previous = -1;
    Animated<qreal> m_move;
};

class CarouselArrow : public Pressable
{
    Q_OBJECT
public:
    CarouselArrow(const QString& icon, std::function<void()> onTap, QWidget* parent = nullptr);
    void setEnabledState(bool enabled);
    bool isEnabledState() const { return m_enabled; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
    bool m_enabled = true;
    Animated<qreal> m_opacity;
};

// The ring: pages around the current one, drawn through their ring
// transforms; input goes through the inverted transforms.
class CarouselRing : public QWidget
{
    Q_OBJECT
public:
    explicit CarouselRing(HotCarousel* carousel, QWidget* parent = nullptr);
    // The page whose card is under `point`, nearest first; none outside every card.
    std::optional<qint64> pageAt(const QPointF& point) const;
    // The card box of a page before its transform, and its transform.
    QRectF cardBox() const;
    QTransform transformOf(qint64 page) const;
    // Invalidates the kept card pictures.
    void dropPictures();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const QPixmap& pictureOf(int index) const;
    HotCarousel* m_carousel;
    mutable QHash<int, AppNetworkImage*> m_images;
    mutable QHash<int, QPixmap> m_pictures;
    // The whole ring as last drawn: a page scroll or a repaint at rest copies it.
    QPixmap m_ringPicture;
    double m_ringPosition = 0;
    bool m_ringDirty = true;
    void paintRing(QPainter& painter);
    std::optional<QPointF> m_pressAt;
    double m_pressPosition = 0;
    bool m_dragging = false;
};

class HotCarousel : public QWidget
{
    Q_OBJECT
public:
    HotCarousel(const HotCarouselData& data, QWidget* parent = nullptr);
    void setData(const HotCarouselData& data);

    const QList<Title>& titles() const { return m_titles; }
    int count() const { return int(m_titles.size()); }
    qint64 currentPage() const { return m_page; }
    int currentIndex() const { return carouselIndexOf(m_page, count()); }
    // The controller's fractional page.
    double position() const { return m_position; }
    qreal viewportFraction() const { return m_fraction; }
    qreal itemWidth() const { return m_itemWidth; }
    qreal pageWidth() const;
    // How many controllers the carousel has made (a new one per change of fraction).
    int controllerCount() const { return m_controllers; }

    // Moves the controller (a drag); the current page follows the nearest whole page.
    void setPosition(double position);
    // A drag of dx pixels from the current page, held (the gallery and tests).
    void dragBy(qreal dx);
    // Moves to a page over 650 ms.
    void animateToPage(qint64 page);
    bool isAnimating() const;
    int pageMs = 650;

    // A tap on page n's card: the current card opens its title, others turn the ring to it.
    void tapPage(qint64 page);
    std::function<void(const Title&)> onOpenTitle; // replaces opening the page (tests)

    RowHeading* heading() const { return m_heading; }
    CarouselRing* ring() const { return m_ring; }
    CarouselGlow* glow() const { return m_glow; }
    CarouselDetails* details() const { return m_details; }
    PageDots* dots() const { return m_dots; }
    CarouselArrow* startArrow() const { return m_startArrow; }
    CarouselArrow* endArrow() const { return m_endArrow; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void updateMetrics();
    void relayout();
    void currentChanged();

    QList<Title> m_titles;
    qint64 m_page = 0;
    double m_position = 0;
    qreal m_fraction = 0; // of the current controller; 0 before the first
    qreal m_itemWidth = 250;
    int m_controllers = 0;
    RowHeading* m_heading;
    CarouselGlow* m_glow;
    CarouselRing* m_ring;
    CarouselDetails* m_details;
    PageDots* m_dots;
    CarouselArrow* m_startArrow;
    CarouselArrow* m_endArrow;
    AnimationClock* m_move;
    double m_moveFrom = 0;
    double m_moveTo = 0;
};
