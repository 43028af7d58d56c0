/*
 * Shows a title's name as heavy, shadowed text with spare pixels above it, so tall letters are not
 * cut. The constructor derives the text and its line height once and hands both to the text view.
 * roomAbove() measures how far the first line rises over the text's top; the size methods add that
 * amount and paintEvent() moves the text down by it, so they must agree.
 */
#include "kit/media/title_name.h"
#include "kit/text/persian.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextLayout>
#include <QPainter>
#include <cmath>

TitleName::TitleName(const Title& title, qreal fontSize, Qt::Alignment align, std::optional<int> maxLines,
                     QWidget* parent)
    : TextView(parent), m_align(align)
{
    const QString name = nameText(title);
    setStyle(textStyle(fontSize, 900, Palette::white).withHeight(lineHeightFor(name)));
    setShadows({TextShadow{blackAt(0.5), QPointF(0, 4), 24}});
    setMaxLines(maxLines.value_or(0));
    setText(name);
    applyAlignment();
}

QString TitleName::nameText(const Title& title)
{
    // Only Latin letters change: Persian has no capitals, and other scripts keep their form.
    QString out = title.titleEn;
    // Letters change one for one, so the length stays: "ß" remains itself instead of becoming
    // "SS".
    for (QChar& c : out) {
        if (c.script() == QChar::Script_Latin)
            c = c.toUpper();
    }
    return out;
}

qreal TitleName::lineHeightFor(const QString& name) { return containsRtl(name) ? 1.35 : 0.95; }

void TitleName::applyAlignment()
{
    if (m_align & Qt::AlignHCenter)
        setAlign(TextAlign::center);
    else
        setAlign(startAlignFor(layoutDirection()));
}

int TitleName::roomAbove() const
{
    const TextStyle& style = block().style();
    const QString shown = text().section(QLatin1Char('\n'), 0, 0);
    if (shown.trimmed().isEmpty() || style.height <= 0)
        return 0;
    // The key is the text alone, so the kept room holds only while the style stays the same.
    if (shown == m_roomFor)
        return m_room;
    // The line placed as the text places its first line (a line tighter than
    // the font's own is shortened above and below in proportion), and the
    // highest mark of its letters.
    const QFont font = style.font();
    const QFontMetricsF fm(font);
    const qreal natural = fm.ascent() + fm.descent();
    QTextLayout layout(shown, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    // With size 40, height 0.95, ascent 45 and descent 15 the line moves (38 - 60) * 45 / 60 =
    // -16.5 and its baseline lands at 28.5; a letter 30 high then tops out at -1.5, giving a room
    // of 2.
    line.setPosition(QPointF(0, natural > 0 ? (style.size * style.height - natural) * fm.ascent() / natural : 0));
    layout.endLayout();
    qreal top = 0;
    for (const QGlyphRun& run : layout.glyphRuns())
        top = std::min(top, run.boundingRect().top());
    m_roomFor = shown;
    m_room = int(std::ceil(-top));
    return m_room;
}

QSize TitleName::sizeHint() const
{
    return TextView::sizeHint() + QSize(0, roomAbove());
}

QSize TitleName::minimumSizeHint() const
{
    return TextView::minimumSizeHint() + QSize(0, roomAbove());
}

int TitleName::heightForWidth(int width) const
{
    return TextView::heightForWidth(width) + roomAbove();
}

void TitleName::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    block().paint(p, QRectF(0, roomAbove(), width(), block().sizeFor(width()).height()));
}

void TitleName::changeEvent(QEvent* event)
{
    // Leading alignment was resolved to one side when it was set, so a changed direction must
    // resolve it again.
    if (event->type() == QEvent::LayoutDirectionChange)
        applyAlignment();
    TextView::changeEvent(event);
}
