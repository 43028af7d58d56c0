/*
 * Turns an icon's name or code point into glyph runs of an icon font and draws them centred in a
 * box, flipped under right-to-left where the icon asks for it. The style suffix of a name picks
 * the font set and is then removed, and the bare name decides mirroring. paintIcon gets its glyphs
 * from a process-wide cache, so a repaint at a known size skips text layout. IconView keeps an
 * icon, a size and a colour and paints through the same function.
 */
#include "kit/paint/icon.h"
#include "kit/tokens/type_styles.h"

#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QSet>
#include <QTextLayout>
#include <cmath>

namespace {
// Removes one suffix at most: "home_outlined" becomes "home", and a name without a suffix comes
// back unchanged.
QString stripStyleSuffix(QString name)
{
    for (const char* suffix : {"_rounded", "_outlined", "_sharp", "_round"}) {
        const QLatin1String s(suffix);
        if (name.endsWith(s)) {
            name.chop(s.size());
            break;
        }
    }
    return name;
}

struct GlyphEntry
{
    QList<QGlyphRun> runs;
    QRectF bounds;
};

bool hasOutlinedSuffix(const QString& name)
{
    return name.endsWith(QLatin1String("_outlined"));
}

// The reference points into the cache, so use it before the next call, which may clear or grow the
// table.
const GlyphEntry& glyphsFor(const QString& text, qreal px, IconSet set)
{
    static QHash<QString, GlyphEntry> cache;
    const QString key = text + QLatin1Char(set == IconSet::outlined ? '~' : '@') + QString::number(px, 'f', 2);
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    // Changing sizes would otherwise add entries without bound. Past 2000 all of them go and are
    // laid out again on demand.
    if (cache.size() > 2000)
        cache.clear();
    QTextLayout layout(text, iconFont(px, set));
    QTextOption option;
    // Mirroring is left to paintIcon, so the layout is the same for both reading directions.
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(1e5);
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
    GlyphEntry entry;
    entry.runs = layout.glyphRuns();
    if (line.isValid())
        entry.bounds = QRectF(0, 0, line.naturalTextWidth(), line.height());
    return *cache.insert(key, entry);
}
} // namespace

// Expects the name without its style suffix: "send" is found, "send_rounded" is not.
bool isDirectionalIcon(const QString& name)
{
    static const QSet<QString> directional = {
        QStringLiteral("arrow_back"), QStringLiteral("arrow_forward"), QStringLiteral("arrow_back_ios"),
        QStringLiteral("arrow_back_ios_new"), QStringLiteral("arrow_forward_ios"), QStringLiteral("arrow_left"),
        QStringLiteral("arrow_right"), QStringLiteral("chevron_left"), QStringLiteral("chevron_right"),
        QStringLiteral("navigate_before"), QStringLiteral("navigate_next"), QStringLiteral("first_page"),
        QStringLiteral("last_page"), QStringLiteral("keyboard_arrow_left"), QStringLiteral("keyboard_arrow_right"),
        QStringLiteral("keyboard_backspace"), QStringLiteral("keyboard_tab"), QStringLiteral("logout"),
        QStringLiteral("login"), QStringLiteral("exit_to_app"), QStringLiteral("send"), QStringLiteral("reply"),
        QStringLiteral("reply_all"), QStringLiteral("forward"), QStringLiteral("undo"), QStringLiteral("redo"),
        QStringLiteral("list"), QStringLiteral("format_list_bulleted"), QStringLiteral("read_more"),
        QStringLiteral("subdirectory_arrow_left"), QStringLiteral("subdirectory_arrow_right"),
        QStringLiteral("trending_flat"), QStringLiteral("open_in_new"), QStringLiteral("launch"),
        QStringLiteral("queue_music"), QStringLiteral("playlist_play"), QStringLiteral("playlist_add"),
        QStringLiteral("segment"), QStringLiteral("short_text"), QStringLiteral("notes"),
        QStringLiteral("format_indent_increase"), QStringLiteral("format_indent_decrease"),
        QStringLiteral("wrap_text"), QStringLiteral("call_made"), QStringLiteral("call_received"),
        QStringLiteral("input"), QStringLiteral("keyboard_return")};
    return directional.contains(name);
}

// Members are initialised in the order of their declaration, so name must stay ahead of
// mirrorInRtl, which reads it. The outlined flag needs the raw name, because name has already lost
// the suffix.
Icon::Icon(const QString& rawName)
    : name(stripStyleSuffix(rawName)), mirrorInRtl(isDirectionalIcon(name)), outlined(hasOutlinedSuffix(rawName))
{
}

// The outlined flag stays false, so code points draw from the round set.
Icon Icon::fromCodePoint(char32_t cp, bool mirror)
{
    Icon icon;
    icon.codePoint = cp;
    icon.mirrorInRtl = mirror;
    return icon;
}

Icon Icon::mirrored(bool mirror) const
{
    Icon icon = *this;
    icon.mirrorInRtl = mirror;
    return icon;
}

// A code point wins over a name when both are set.
QString Icon::glyphText() const
{
    if (codePoint)
        return QString::fromUcs4(&codePoint, 1);
    return name;
}

void paintIcon(QPainter& painter, const QRectF& box, const Icon& icon, qreal size, const QColor& color,
               Qt::LayoutDirection direction)
{
    if (icon.isNull() || size <= 0 || color.alpha() == 0)
        return;
    const GlyphEntry& glyphs = glyphsFor(icon.glyphText(), size, icon.outlined ? IconSet::outlined : IconSet::round);
    if (glyphs.runs.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(color);
    const QPointF centre = box.center();
    // Moving the origin to the box's centre first makes the flip turn the glyph about its own
    // middle, so it stays in place.
    painter.translate(centre);
    if (icon.mirrorInRtl && direction == Qt::RightToLeft)
        painter.scale(-1, 1);
    // The glyph's em box is size x size; centre it on the box.
    const QPointF origin(-glyphs.bounds.width() / 2, -glyphs.bounds.height() / 2);
    for (const QGlyphRun& run : glyphs.runs)
        painter.drawGlyphRun(origin, run);
    painter.restore();
}

IconView::IconView(const Icon& icon, qreal size, const QColor& color, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_size(size), m_color(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconView::setIcon(const Icon& icon)
{
    if (icon == m_icon)
        return;
    m_icon = icon;
    update();
}

void IconView::setIconSize(qreal size)
{
    if (size == m_size)
        return;
    m_size = size;
    // The size hint depends on the icon size, so the layout must hear of the change; a repaint
    // alone would keep the old geometry.
    updateGeometry();
    update();
}

void IconView::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QSize IconView::sizeHint() const
{
    // Rounded up so that a fractional size still fits: 18.5 asks for 19.
    const int s = int(std::ceil(m_size));
    return QSize(s, s);
}

void IconView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintIcon(p, QRectF(rect()), m_icon, m_size, m_color, layoutDirection());
}

// The round set knows these two by name; both point along the reading
// direction.
Icon logoutIcon()
{
    return Icon("logout_rounded").mirrored(true);
}

Icon loginIcon()
{
    return Icon("login_rounded").mirrored(true);
}
