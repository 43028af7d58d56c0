/*
 * Shows a text folded or in full and animates the height between the two. m_folded and m_full hold
 * the same text, the first with a line limit, and m_open blends their heights. The label, the
 * shown texts and the tap handler depend on whether the text overflows at the current width, so
 * refreshTap runs after a change of text, state or width.
 */
#include "catalogue/title/expandable_synopsis.h"
#include "kit/text/shown_texts.h"
#include "kit/tokens/type_styles.h"

#include <QPainter>
#include <cmath>

TextStyle ExpandableSynopsis::textStyle()
{
    // The leading :: selects the free function; a plain textStyle would name this member, which
    // takes no arguments.
    return ::textStyle(14, 400, Palette::textSecondary).withHeight(1.6);
}

ExpandableSynopsis::ExpandableSynopsis(const QString& text, QWidget* parent)
    : Pressable(parent)
    , m_full(text, textStyle())
    , m_folded(text, textStyle())
    , m_label(QString(), ::textStyle(13, 700, Palette::textPrimary))
    , m_open(this, 0.0, [this] {
        // The height depends on m_open, so each animation step asks the layout to measure again.
        updateGeometry();
        update();
    })
{
    setHoverScale(1);
    setPressScale(1);
    setRingRadius(Radius::small);
    m_folded.setMaxLines(kFoldedLines);
    m_label.setMaxLines(1);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    refreshTap();
}

void ExpandableSynopsis::setText(const QString& text)
{
    if (text == m_full.text())
        return;
    m_full.setText(text);
    m_folded.setText(text);
    refreshTap();
    updateGeometry();
    update();
}

bool ExpandableSynopsis::overflows(int width) const
{
    // Measured on the folded block even while unfolded, so the label stays and the text can be
    // folded again.
    return m_folded.isTruncated(width < 0 ? this->width() : width);
}

QString ExpandableSynopsis::toggleLabel() const
{
    if (!overflows())
        return QString();
    return m_unfolded ? QStringLiteral("کمتر") : QStringLiteral("بیشتر");
}

void ExpandableSynopsis::toggle()
{
    if (!overflows())
        return;
    m_unfolded = !m_unfolded;
    // m_unfolded flips at once while m_open follows over time, so the label already has its new
    // word when the height starts to move.
    m_open.animateTo(m_unfolded ? 1.0 : 0.0, durationMs, Motion::standardCurve());
    refreshTap();
    updateGeometry();
    update();
}

void ExpandableSynopsis::refreshTap()
{
    // Without a width nothing can be measured yet, so no tap is set until a resize brings one.
    const bool overflowing = width() > 0 && overflows();
    m_label.setText(toggleLabel());
    setShownTexts(this, {m_full.text(), m_label.text()});
    // A text that fits does not react to taps.
    if (overflowing && !hasTap())
        setOnTap([this] { toggle(); });
    else if (!overflowing && hasTap())
        setOnTap({});
}

qreal ExpandableSynopsis::textHeight(int width) const
{
    const qreal folded = m_folded.sizeFor(width).height();
    const qreal full = m_full.sizeFor(width).height();
    // With a folded height of 60 and a full one of 160, a value of 0.5 gives 110.
    return folded + (full - folded) * m_open.value();
}

int ExpandableSynopsis::heightForWidth(int width) const
{
    if (m_full.text().trimmed().isEmpty())
        return 0;
    qreal h = textHeight(width);
    // Tested at the width being asked about, which may differ from the current one during layout.
    if (overflows(width))
        h += kLabelGap + m_label.lineHeight();
    return int(std::ceil(h));
}

QSize ExpandableSynopsis::sizeHint() const
{
    const int w = width() > 0 ? width() : 360;
    return QSize(w, heightForWidth(w));
}

void ExpandableSynopsis::resizeEvent(QResizeEvent* event)
{
    Pressable::resizeEvent(event);
    refreshTap();
}

void ExpandableSynopsis::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const qreal h = textHeight(width());
    // While folding back, m_unfolded is already false but the full text is still painted, cut by
    // the shrinking clip; the folded block with its ellipsis takes over when the animation ends.
    const bool settledFolded = !m_unfolded && !m_open.isAnimating();
    p.save();
    p.setClipRect(QRectF(0, 0, width(), h));
    if (settledFolded)
        m_folded.paint(p, QRectF(0, 0, width(), h));
    else
        m_full.paint(p, QRectF(0, 0, width(), m_full.sizeFor(width()).height()));
    // The label lies below the clipped area, so the clip has to be lifted before it is painted.
    p.restore();
    if (!m_label.text().isEmpty())
        m_label.paint(p, QRectF(0, h + kLabelGap, width(), m_label.lineHeight()));
}
