#include "kit/media/title_name.h"
#include "kit/text/persian.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QEvent>
#include <QFontMetricsF>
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
    // The first baseline as the text lays it out (a line tighter than the
    // font's own is shortened above and below in proportion), and the
    // highest letter above it.
    const QFontMetricsF fm(style.font());
    const qreal natural = fm.ascent() + fm.descent();
    if (natural <= 0)
        return 0;
    const qreal baseline = (style.size * style.height - natural) * fm.ascent() / natural + fm.ascent();
    return int(std::ceil(std::max<qreal>(0, -(baseline + fm.tightBoundingRect(shown).top()))));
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
    if (event->type() == QEvent::LayoutDirectionChange)
        applyAlignment();
    TextView::changeEvent(event);
}
