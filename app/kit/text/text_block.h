#pragma once
// Plain text laid out with QTextLayout: a line height, a maximum line count
// with an ellipsis, a direction set explicitly (from the content unless the
// caller fixes it) and shadows. TextView shows one; self-painted views keep
// one per label and paint it themselves.
#include "kit/tokens/type_styles.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

// Horizontal alignment: start and end follow the text's direction; left and
// right are absolute.
enum class TextAlign { start, end, center, left, right, justify };

// The absolute alignment of `start` under `direction` (e.g. right under right-to-left).
TextAlign startAlignFor(Qt::LayoutDirection direction);

// A stretch of the text in a colour of its own (characters start .. start + length).
struct TextColorSpan
{
    int start = 0;
    int length = 0;
    QColor color;
    bool operator==(const TextColorSpan&) const = default;
};

struct TextShadow
{
    QColor color;
    QPointF offset;
    qreal blurRadius = 0;
    bool operator==(const TextShadow&) const = default;
};

class TextBlock
{
public:
    TextBlock();
    explicit TextBlock(const QString& text, const TextStyle& style = TextStyle());
    TextBlock(const TextBlock& other);
    TextBlock& operator=(const TextBlock& other);
    ~TextBlock();

    void setText(const QString& text);
    const QString& text() const { return m_text; }
    void setStyle(const TextStyle& style);
    const TextStyle& style() const { return m_style; }
    // 0 = no limit. The last line shown ends with an ellipsis when text is cut.
    void setMaxLines(int lines);
    int maxLines() const { return m_maxLines; }
    // false: one line per paragraph, cut with an ellipsis at the width.
    void setSoftWrap(bool wrap);
    void setAlign(TextAlign align);
    TextAlign align() const { return m_align; }
    // Fixes the direction; without it the content decides (textDirectionOf),
    // and an empty text takes `fallbackDirection`.
    void setDirection(std::optional<Qt::LayoutDirection> direction);
    void setFallbackDirection(Qt::LayoutDirection direction);
    Qt::LayoutDirection direction() const;
    void setShadows(std::vector<TextShadow> shadows);
    // Stretches painted in their own colours; the rest takes the style's colour.
    // A cut tail (after an ellipsis) shows in the style's colour only.
    void setColorSpans(std::vector<TextColorSpan> spans);
    const std::vector<TextColorSpan>& colorSpans() const { return m_colorSpans; }

    // Size of the laid-out text for a width (its height, and the width it uses).
    QSizeF sizeFor(qreal width) const;
    // Width of the widest paragraph on one line.
    qreal naturalWidth() const;
    // Height of n lines.
    qreal heightOfLines(int n) const;
    qreal lineHeight() const { return m_style.lineHeight(); }
    // Whether the text had to be cut at this width.
    bool isTruncated(qreal width) const;
    int lineCount(qreal width) const;

    // Paints the text in `rect` (laid out for its width, from its top).
    void paint(QPainter& painter, const QRectF& rect) const;
    void paint(QPainter& painter, const QRectF& rect, const QColor& color) const;
    // Lets go of the shadow pictures kept for painting (its view was hidden);
    // they are made again when the text is next painted.
    void releasePictures() const;

private:
    struct Layout;
    const Layout& layoutFor(qreal width) const;
    void invalidate();
    void paintLines(QPainter& painter, const QPointF& topLeft, const Layout& layout, const QColor& color) const;

    QString m_text;
    TextStyle m_style;
    int m_maxLines = 0;
    bool m_softWrap = true;
    TextAlign m_align = TextAlign::start;
    std::optional<Qt::LayoutDirection> m_direction;
    Qt::LayoutDirection m_fallbackDirection = Qt::RightToLeft;
    std::vector<TextShadow> m_shadows;
    std::vector<TextColorSpan> m_colorSpans;
    mutable std::unique_ptr<Layout> m_layout;
    mutable std::optional<qreal> m_naturalWidth; // measured once per text and style
    // What this block keeps in the shared shadow pictures, one a shadow.
    mutable std::vector<QString> m_shadowKeys;
};

// A tooltip text that Qt shows exactly as written (never as markup).
QString plainToolTip(const QString& text);
