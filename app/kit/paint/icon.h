#pragma once
// Icons of the Material Icons fonts, drawn by ligature name ("play_arrow") or
// by code point: the round set, or the outlined set for names that end in
// "_outlined" ("home_outlined"). The fonts do not mirror glyphs, so
// directional icons (arrows, chevrons, log-in and log-out, send, undo ...)
// are flipped by hand under right-to-left.
#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

class QPainter;

struct Icon
{
    Icon() = default;
    // A ligature name; the style suffixes "_rounded", "_outlined", "_sharp" are
    // dropped from it, and "_outlined" draws from the outlined set (every
    // other name from the round set). Known directional names mirror.
    Icon(const QString& name);
    Icon(const char* name) : Icon(QString::fromUtf8(name)) {}
    static Icon fromCodePoint(char32_t codePoint, bool mirrorInRtl = false);
    // The same icon with mirroring switched on or off.
    Icon mirrored(bool mirrorInRtl) const;

    bool isNull() const { return name.isEmpty() && codePoint == 0; }
    // What the font is asked to draw: the ligature name or the code point.
    QString glyphText() const;
    bool operator==(const Icon& other) const = default;

    QString name;
    char32_t codePoint = 0;
    bool mirrorInRtl = false;
    bool outlined = false;
};

// Whether `name` is one of the icons that point along the reading direction.
bool isDirectionalIcon(const QString& name);

// Draws `icon` at `size` pixels centred in `box`, mirrored when it is
// directional and `direction` is right-to-left.
void paintIcon(QPainter& painter, const QRectF& box, const Icon& icon, qreal size, const QColor& color,
               Qt::LayoutDirection direction);

// A widget that shows one icon (size x size, centred).
class IconView : public QWidget
{
    Q_OBJECT
public:
    explicit IconView(const Icon& icon = Icon(), qreal size = 24, const QColor& color = QColor(0xF5, 0xF5, 0xF7),
                      QWidget* parent = nullptr);

    void setIcon(const Icon& icon);
    const Icon& icon() const { return m_icon; }
    void setIconSize(qreal size);
    qreal iconSize() const { return m_size; }
    void setColor(const QColor& color);
    QColor color() const { return m_color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Icon m_icon;
    qreal m_size;
    QColor m_color;
};

// Signing out and in; both point along the reading direction.
Icon logoutIcon();
Icon loginIcon();
