/*
 * Lays out a styled text for a given width, measures it and paints it with optional blurred
 * shadows. Measuring and painting share layoutFor, which keeps one layout for the last width asked
 * for, so the drawn lines are the measured ones. Setters that affect the layout drop it together
 * with the natural width and the shadow pictures. Those pictures live in one cache shared by all
 * blocks, and each block remembers its own keys so that it removes only its own.
 */
#include "kit/text/text_block.h"
#include "kit/text/shown_texts.h"
#include "kit/paint/blur.h"
#include "kit/paint/picture_cache.h"
#include "kit/text/fact_separator.h"
#include "kit/text/persian.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>
#include <cmath>

namespace {
// The blurred shadows of shown texts: one picture per block, shadow and
// layout, dropped with the block or its layout and when its view hides.
constexpr qint64 kTextShadowBytes = 4 * 1024 * 1024;

PictureCache<QString>& textShadows()
{
    static PictureCache<QString> cache(QStringLiteral("text shadows"), kTextShadowBytes);
    return cache;
}

quint64 nextLayoutSerial()
{
    static quint64 serial = 0;
    return ++serial;
}
} // namespace

// The result of one layoutFor call. The body and the tail use the same origin, so both are drawn
// at the same top left point.
struct TextBlock::Layout
{
    quint64 serial = nextLayoutSerial(); // never reused, unlike the layout's address
    qreal width = -1;
    QFont font;
    qreal lineHeight = 0;
    qreal firstBaselineShift = 0; // top of a line box to the top of the glyph line
    std::unique_ptr<QTextLayout> body;  // the lines shown in full
    std::unique_ptr<QTextLayout> tail;  // the last line, cut with an ellipsis
    int lines = 0;
    bool truncated = false;
    qreal usedWidth = 0;
};

TextAlign startAlignFor(Qt::LayoutDirection direction)
{
    return direction == Qt::RightToLeft ? TextAlign::right : TextAlign::left;
}

TextBlock::TextBlock() = default;

TextBlock::TextBlock(const QString& text, const TextStyle& style) : m_text(text), m_style(style) {}

// Only the settings are copied. The copy builds its own layout, and it must not take over the
// shadow keys, or its destructor would remove pictures the other block still uses.
TextBlock::TextBlock(const TextBlock& other)
    : m_text(other.m_text), m_style(other.m_style), m_maxLines(other.m_maxLines), m_softWrap(other.m_softWrap),
      m_align(other.m_align), m_direction(other.m_direction), m_fallbackDirection(other.m_fallbackDirection),
      m_shadows(other.m_shadows), m_colorSpans(other.m_colorSpans)
{
}

TextBlock& TextBlock::operator=(const TextBlock& other)
{
    if (this != &other) {
        m_text = other.m_text;
        m_style = other.m_style;
        m_maxLines = other.m_maxLines;
        m_softWrap = other.m_softWrap;
        m_align = other.m_align;
        m_direction = other.m_direction;
        m_fallbackDirection = other.m_fallbackDirection;
        m_shadows = other.m_shadows;
        m_colorSpans = other.m_colorSpans;
        // The old layout and pictures belong to the replaced text, so they go once the new
        // settings are in.
        invalidate();
    }
    return *this;
}

TextBlock::~TextBlock()
{
    releasePictures();
}

void TextBlock::invalidate()
{
    m_layout.reset();
    m_naturalWidth.reset();
    releasePictures();
}

// Const because the keys are only bookkeeping for the cache. The next paint sizes the key list
// again and redraws what it needs.
void TextBlock::releasePictures() const
{
    for (const QString& key : m_shadowKeys)
        textShadows().remove(key);
    m_shadowKeys.clear();
}

void TextBlock::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    invalidate();
}

void TextBlock::setStyle(const TextStyle& style)
{
    if (style == m_style)
        return;
    m_style = style;
    invalidate();
}

void TextBlock::setMaxLines(int lines)
{
    if (lines == m_maxLines)
        return;
    m_maxLines = std::max(0, lines);
    invalidate();
}

void TextBlock::setSoftWrap(bool wrap)
{
    if (wrap == m_softWrap)
        return;
    m_softWrap = wrap;
    invalidate();
}

void TextBlock::setAlign(TextAlign align)
{
    if (align == m_align)
        return;
    // Alignment is part of the options given to the text layout, so a change needs a new layout
    // and not just another paint.
    m_align = align;
    invalidate();
}

void TextBlock::setDirection(std::optional<Qt::LayoutDirection> direction)
{
    if (direction == m_direction)
        return;
    m_direction = direction;
    invalidate();
}

void TextBlock::setFallbackDirection(Qt::LayoutDirection direction)
{
    if (direction == m_fallbackDirection)
        return;
    m_fallbackDirection = direction;
    invalidate();
}

// An explicit direction wins. Text of nothing but whitespace has no letters to judge by and takes
// the fallback; other text decides for itself.
Qt::LayoutDirection TextBlock::direction() const
{
    if (m_direction)
        return *m_direction;
    if (m_text.trimmed().isEmpty())
        return m_fallbackDirection;
    return textDirectionOf(m_text);
}

void TextBlock::setShadows(std::vector<TextShadow> shadows)
{
    if (shadows == m_shadows)
        return;
    m_shadows = std::move(shadows);
    // Shadows do not affect line breaks or sizes, so the layout stays and only the pictures go.
    releasePictures();
}

void TextBlock::setColorSpans(std::vector<TextColorSpan> spans)
{
    if (spans == m_colorSpans)
        return;
    m_colorSpans = std::move(spans);
    // The colours are stored as formats inside the layout, so new spans take effect only when it
    // is rebuilt.
    invalidate();
}

namespace {
QTextOption optionFor(TextAlign align, Qt::LayoutDirection direction, bool wrap)
{
    QTextOption option;
    option.setTextDirection(direction);
    // A word wider than the line is broken inside rather than left to overflow.
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    switch (align) {
    // QTextLayout takes left and right literally: start and end are resolved here.
    case TextAlign::start: option.setAlignment(direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft); break;
    // The end of right-to-left text is its left edge.
    case TextAlign::end: option.setAlignment(direction == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight); break;
    case TextAlign::center: option.setAlignment(Qt::AlignHCenter); break;
    case TextAlign::left: option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); break;
    case TextAlign::right: option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute); break;
    case TextAlign::justify: option.setAlignment(Qt::AlignJustify); break;
    }
    return option;
}
} // namespace

const TextBlock::Layout& TextBlock::layoutFor(qreal width) const
{
    width = std::max<qreal>(0, width);
    // One layout is kept, so asking for two widths in turn rebuilds it each time. The tolerance
    // absorbs rounding in widths that are meant to be equal.
    if (m_layout && std::abs(m_layout->width - width) < 0.01)
        return *m_layout;
    auto laid = std::make_unique<Layout>();
    laid->width = width;
    laid->font = m_style.font();
    const QFontMetricsF fm(laid->font);
    const qreal natural = fm.ascent() + fm.descent();
    if (m_style.height > 0) {
        laid->lineHeight = m_style.size * m_style.height;
        const qreal extra = laid->lineHeight - natural;
        // The extra height is split above and below in the ratio of ascent to descent. With size
        // 16, height 1.5, ascent 15 and descent 5, the line is 24, the extra is 4 and the glyphs
        // start 4 * 15 / 20 = 3 down. A line tighter than the font gives a negative shift.
        laid->firstBaselineShift = natural > 0 ? extra * fm.ascent() / natural : 0;
    } else {
        laid->lineHeight = fm.lineSpacing();
        laid->firstBaselineShift = fm.leading() / 2;
    }
    const Qt::LayoutDirection dir = direction();
    // The single-line form keeps line breaks as spaces; so does the cut tail.
    QString text = drawnSeparators(m_text);
    if (!m_softWrap || m_maxLines == 1)
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // QTextLayout does not break at a newline character, only at a line separator. Here newlines
    // remain only when several lines are allowed.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const bool wrap = m_softWrap && m_maxLines != 1;

    laid->body = std::make_unique<QTextLayout>(text, laid->font);
    laid->body->setTextOption(optionFor(m_align, dir, wrap));
    laid->body->setCacheEnabled(true);
    if (!m_colorSpans.empty()) {
        QList<QTextLayout::FormatRange> ranges;
        for (const TextColorSpan& span : m_colorSpans) {
            QTextLayout::FormatRange range;
            range.start = span.start;
            range.length = span.length;
            range.format.setForeground(span.color);
            ranges.append(range);
        }
        laid->body->setFormats(ranges);
    }
    laid->body->beginLayout();
    int shownEnd = 0;
    while (true) {
        QTextLine line = laid->body->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // A limit of 0 means no limit. With a limit of 2 and text for three lines, the first line
        // is kept and the second is cut; text that ends on the second line is not cut.
        const bool last = m_maxLines > 0 && laid->lines + 1 == m_maxLines;
        // Without wrapping the whole text is in this one line, so being too wide is the only sign
        // that it must be cut.
        const bool overflowsWidth = !wrap && line.naturalTextWidth() > width + 0.01;
        const bool moreAfter = line.textStart() + line.textLength() < text.size();
        if ((last && moreAfter) || overflowsWidth) {
            // This line is cut: the remaining text goes into the tail with an ellipsis.
            laid->truncated = true;
            // The tail starts from the cut line's first character and takes all the text after it,
            // so the ellipsis appears where the width runs out and not at the earlier word break.
            QString rest = text.mid(line.textStart());
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            // The line object must still be positioned; make it empty.
            line.setNumColumns(0);
            // Far above the block, so that drawing the body shows nothing for this line.
            line.setPosition(QPointF(0, -1e6));
            const QString elided = fm.elidedText(rest, Qt::ElideRight, width);
            laid->tail = std::make_unique<QTextLayout>(elided, laid->font);
            laid->tail->setTextOption(optionFor(m_align, dir, false));
            laid->tail->beginLayout();
            QTextLine t = laid->tail->createLine();
            if (t.isValid()) {
                t.setLineWidth(width);
                // The tail takes the slot of the line it replaces: as second line, with line
                // height 24 and shift 3, it sits at 24 + 3 = 27.
                t.setPosition(QPointF(0, laid->lines * laid->lineHeight + laid->firstBaselineShift));
                laid->usedWidth = std::max(laid->usedWidth, t.naturalTextWidth());
            }
            laid->tail->endLayout();
            ++laid->lines;
            break;
        }
        line.setPosition(QPointF(0, laid->lines * laid->lineHeight + laid->firstBaselineShift));
        laid->usedWidth = std::max(laid->usedWidth, line.naturalTextWidth());
        shownEnd = line.textStart() + line.textLength();
        ++laid->lines;
        if (!wrap && !moreAfter)
            break;
    }
    laid->body->endLayout();
    Q_UNUSED(shownEnd);
    // An empty text still takes the height of one line.
    if (text.isEmpty())
        laid->lines = std::max(laid->lines, 1);
    m_layout = std::move(laid);
    // The reference holds until the next change to the block or a call with another width.
    return *m_layout;
}

QSizeF TextBlock::sizeFor(qreal width) const
{
    const Layout& l = layoutFor(width);
    // Rounding up could exceed the offered width, so it is capped: 100.2 used out of 100.5 gives
    // 100.5, not 101.
    return QSizeF(std::min(width, std::ceil(l.usedWidth)), l.lines * l.lineHeight);
}

qreal TextBlock::naturalWidth() const
{
    // Views ask for it on every paint: measured once, then kept until the text or its look changes.
    if (m_naturalWidth)
        return *m_naturalWidth;
    // Measured by the same shaping as the layout, so the text fits its own width.
    const QFont font = m_style.font();
    const bool oneLine = !m_softWrap || m_maxLines == 1;
    QString text = drawnSeparators(m_text);
    if (oneLine)
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(direction());
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal widest = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // Wide enough that no line is limited; only line separators start a new one, and the
        // widest line counts.
        line.setLineWidth(1e6);
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    // The slack keeps rounding from wrapping or cutting the text when it is laid out at this
    // width: 80.2 becomes 81 and 80.7 becomes 82.
    m_naturalWidth = std::ceil(widest + 0.5);
    return *m_naturalWidth;
}

qreal TextBlock::heightOfLines(int n) const
{
    return n * m_style.lineHeight();
}

bool TextBlock::isTruncated(qreal width) const
{
    return layoutFor(width).truncated;
}

int TextBlock::lineCount(qreal width) const
{
    return layoutFor(width).lines;
}

void TextBlock::paintLines(QPainter& painter, const QPointF& topLeft, const Layout& layout, const QColor& color) const
{
    painter.setPen(color);
    painter.setFont(layout.font);
    layout.body->draw(&painter, topLeft);
    if (layout.tail)
        layout.tail->draw(&painter, topLeft);
}

void TextBlock::paint(QPainter& painter, const QRectF& rect) const
{
    paint(painter, rect, m_style.color);
}

void TextBlock::paint(QPainter& painter, const QRectF& rect, const QColor& color) const
{
    if (m_text.isEmpty())
        return;
    // The full text is noted, even when the layout shows it cut.
    notePaintedText(painter, m_text);
    const Layout& layout = layoutFor(rect.width());
    painter.save();
    // Keys are matched to shadows by index, so shadows that need no picture keep an unused slot.
    m_shadowKeys.resize(m_shadows.size());
    for (size_t i = 0; i < m_shadows.size(); ++i) {
        const TextShadow& s = m_shadows[i];
        if (s.color.alpha() == 0)
            continue;
        const qreal sigma = blurRadiusToSigma(s.blurRadius);
        // A blur this small would hardly show, so the shadow is drawn directly as a second, offset
        // copy of the text.
        if (sigma < 0.3) {
            paintLines(painter, rect.topLeft() + s.offset, layout, s.color);
            continue;
        }
        // A Gaussian has almost faded out at three sigma. With sigma 2 the padding is 6 on each
        // side, so the blur is not clipped at the picture's edge.
        const int pad = int(std::ceil(3 * sigma));
        const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        // Everything that changes the picture's pixels is in the key. The offset is not, because
        // it is applied only when the picture is drawn.
        const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6")
                                .arg(layout.serial)
                                .arg(i)
                                .arg(rect.width())
                                .arg(s.color.rgba())
                                .arg(s.blurRadius)
                                .arg(dpr);
        const QPixmap* picture = textShadows().find(key);
        if (!picture) {
            // The size is in device pixels: a width of 100 with padding 6 at ratio 2 gives 224.
            const QSize size(int(std::ceil((rect.width() + 2 * pad) * dpr)),
                             int(std::ceil((layout.lines * layout.lineHeight + 2 * pad) * dpr)));
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            {
                // The inner scope ends this painter before the blur changes the image's pixels.
                QPainter p(&image);
                p.scale(dpr, dpr);
                paintLines(p, QPointF(pad, pad), layout, s.color);
            }
            gaussianBlurInPlace(image, sigma * dpr);
            // Set only after painting and blurring, which work in raw pixels; set earlier, it
            // would add to the painter's own scale.
            image.setDevicePixelRatio(dpr);
            // A new width or screen ratio makes a new key, so the picture under the old one is
            // dropped.
            if (m_shadowKeys[i] != key)
                textShadows().remove(m_shadowKeys[i]);
            m_shadowKeys[i] = key;
            QPixmap made = QPixmap::fromImage(std::move(image));
            // Drawn before the insert, which moves the pixmap away.
            painter.drawPixmap(rect.topLeft() + s.offset - QPointF(pad, pad), made);
            textShadows().insert(key, std::move(made));
            continue;
        }
        painter.drawPixmap(rect.topLeft() + s.offset - QPointF(pad, pad), *picture);
    }
    // The text comes last so that it lies on top of its shadows.
    paintLines(painter, rect.topLeft(), layout, color);
    painter.restore();
}

// Makes a tool tip show its text literally, even if it contains markup. The wrapper makes Qt treat
// it as rich text, and escaping comes first so that the line breaks added afterwards are not
// escaped too.
QString plainToolTip(const QString& text)
{
    if (text.isEmpty())
        return QString();
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<qt>") + escaped + QStringLiteral("</qt>");
}
