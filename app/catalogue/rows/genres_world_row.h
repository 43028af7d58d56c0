#pragma once
// The genres-world row: one big card per genre section, each with its
// picture behind a scrim, a fan of three posters, the genre's name and an
// explore pill. The list has no arrows.
#include "catalogue/rows/home_rows.h"
#include "catalogue/rows/row_geometry.h"
#include "kit/controls/pressable.h"
#include "kit/paint/paint_cache.h"
#include "kit/text/text_block.h"

#include <memory>

class AppNetworkImage;
class RowHeading;
class RowStrip;

// The fan of up to three posters in a genre card; `hover` (0..1) spreads it.
class PosterFan
{
public:
    PosterFan(const QList<Title>& titles, qreal posterHeight, QWidget* context);
    ~PosterFan();
    int count() const { return int(m_posters.size()); }
    // The posters' poses for the fan's state and the context's direction.
    QList<FanPose> poses(qreal hover) const;
    // Paints the fan about the centre of `band`, the last poster first.
    void paint(QPainter& painter, const QRectF& band, qreal hover) const;

private:
    QList<AppNetworkImage*> m_posters;
    qreal m_posterHeight;
    QWidget* m_context;
};

// The genre's name as the card shows it: every "-" becomes a zero-width non-joiner.
QString genreCardName(const QString& sectionTitle);

class GenreWorldCard : public Pressable
{
    Q_OBJECT
public:
    GenreWorldCard(const GenreWorldEntry& entry, const GenreCardSize& size, bool compact, QWidget* parent = nullptr);
    ~GenreWorldCard() override;

    QString nameText() const { return m_name.text(); }
    QString namesLine() const { return m_names.text(); }
    // The scale the name is drawn at to fit the text width (1 when it fits).
    qreal nameScale() const;
    const PosterFan& fan() const { return *m_fan; }
    qreal fanValue() const { return m_fanValue.value(); }
    QSize sizeHint() const override;
    void invalidatePicture() { m_cache.invalidate(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void pressableStateChanged() override;

private:
    void updateShadow();
    void paintCard(QPainter& p);
    PaintCache m_cache;
    GenreWorldEntry m_entry;
    GenreCardSize m_size;
    bool m_compact;
    QColor m_color;
    QString m_icon;
    AppNetworkImage* m_picture;
    std::unique_ptr<PosterFan> m_fan;
    TextBlock m_name;
    TextBlock m_names;
    TextBlock m_explore;
    Animated<qreal> m_hover;
    Animated<qreal> m_fanValue;
};

class GenresWorldRow : public QWidget
{
    Q_OBJECT
public:
    GenresWorldRow(const GenresWorldRowData& data, QWidget* parent = nullptr);
    void setData(const GenresWorldRowData& data);
    RowHeading* heading() const { return m_heading; }
    RowStrip* strip() const { return m_strip; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    GenresWorldRowData m_data;
    RowHeading* m_heading;
    RowStrip* m_strip;
    GenreCardSize m_size;
    bool m_compact = false;
};
