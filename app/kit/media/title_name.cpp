#include "kit/media/title_name.h"
#include "kit/text/persian.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QEvent>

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

void TitleName::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        applyAlignment();
    TextView::changeEvent(event);
}
