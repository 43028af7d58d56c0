#pragma once
// The spotlight row: a large panel with the current title's wide picture
// behind its details and a strip of posters; hovering a poster (or, on
// compact windows, scrolling the strip) makes its title current.
#include "catalogue/rows/home_rows.h"
#include "kit/controls/pressable.h"
#include "kit/motion/animation.h"
#include "catalogue/rows/info_pill.h"
#include "kit/controls/rating_chip.h"
#include "kit/text/text_block.h"

#include <vector>

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class AppNetworkImage;
class RowHeading;
class RowStrip;

// The current title's wide picture, zooming from 1.14 to 1 when first shown.
class SpotlightBackdrop : public QObject
{
    Q_OBJECT
public:
    static constexpr int kZoomMs = 2400;
    SpotlightBackdrop(const Title& title, const QColor& color, QWidget* context);
    QString titleId() const { return m_id; }
    qreal zoom() const;
    bool isZooming() const;
    void startZoom();
    void paint(QPainter& painter, const QRectF& rect) const;

Q_SIGNALS:
    void changed();

private:
    QString m_id;
    AppNetworkImage* m_image;
    AnimationClock* m_zoom;
};

// The watch pill of the spotlight's details.
class SpotlightWatchButton : public Pressable
{
    Q_OBJECT
public:
    SpotlightWatchButton(const QColor& color, std::function<void()> onTap, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    TextBlock m_label;
};

class SpotlightDetails : public QWidget
{
    Q_OBJECT
public:
    SpotlightDetails(const Title& title, const QColor& color, bool compact, QWidget* parent = nullptr);
    const Title& title() const { return m_title; }
    bool showsOverview() const { return !m_overview.text().isEmpty(); }
    SpotlightWatchButton* watchButton() const { return m_watch; }
    // The facts shown as chips: the rating, then the year, the kind and two genres.
    QStringList chipTexts() const { return m_chips; }
    int heightFor(int width) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    qreal chipsHeight() const;
    Title m_title;
    bool m_compact;
    TextBlock m_name;
    TextBlock m_overview;
    QString m_rating;
    QStringList m_chips;
    std::vector<RatingChipPainter> m_ratingPainter; // none or one
    std::vector<InfoPillPainter> m_pillPainters;
    SpotlightWatchButton* m_watch = nullptr;
};

class SpotlightRow : public QWidget
{
    Q_OBJECT
public:
    SpotlightRow(const SpotlightRowData& data, QWidget* parent = nullptr);
    void setData(const SpotlightRowData& data);

    int currentIndex() const { return m_current; }
    qreal stride() const { return m_stride; }
    // Makes title i (clamped) current.
    void selectSpotlight(int index);
    RowHeading* heading() const { return m_heading; }
    RowStrip* strip() const { return m_strip; }
    SpotlightDetails* details() const { return m_details; }
    const SpotlightBackdrop* backdrop() const { return m_backdrop; }
    // The strip card of title i was entered by the pointer.
    void cardHovered(int index);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    // The details' height at `width`: on compact windows the tallest of the
    // row's titles, so the row keeps its height as the chosen title changes.
    int detailsHeight(int width) const;
    void rebuildStrip();
    void updateStripFade();
    void exchange();
    QRectF panelRect() const;
    qreal inset() const;

    SpotlightRowData m_data;
    mutable std::pair<int, int> m_tallestDetails{-1, 0}; // width, height
    int m_current = 0;
    qreal m_stride = 1;
    bool m_compact = false;
    qreal m_posterWidth = 172;
    RowHeading* m_heading;
    RowStrip* m_strip;
    QPointer<SpotlightDetails> m_details;
    QPointer<SpotlightDetails> m_oldDetails;
    SpotlightBackdrop* m_backdrop = nullptr;
    SpotlightBackdrop* m_oldBackdrop = nullptr;
    Animated<qreal> m_backdropFade;
    Animated<qreal> m_detailsSwap;
    // The panel's still background (picture, scrims, glow) once nothing in it moves.
    QPixmap m_panelPicture;
    bool m_panelDirty = true;
    void paintPanel(QPainter& painter, const QRectF& panel);
};
