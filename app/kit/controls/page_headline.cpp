/*
 * Stacks a title over a subtitle that cross-fades when its text changes. Changing the subtitle or
 * the title's visibility ends in relayout(), which hides unused parts and closes the gap between
 * them. The subtitle is driven by one clock running from 0 to 1: below 1 the old and new texts are
 * both measured and drawn, at 1 just the new one.
 */
#include "kit/controls/page_headline.h"
#include "kit/text/text_view.h"
#include "kit/tokens/tokens.h"

#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

// The subtitle: the new text over the old one, both aligned to the start edge.
class PageHeadline::Subtitle : public QWidget
{
public:
    explicit Subtitle(PageHeadline* owner) : QWidget(owner), m_owner(owner), m_fade(new AnimationClock(this))
    {
        // A clock at 1 means settled, so nothing fades until the first setText().
        m_fade->setValue(1);
        for (TextBlock* b : {&m_text, &m_old}) {
            b->setStyle(textStyle(13.5, 400, Palette::textMuted));
            b->setMaxLines(2);
            b->setFallbackDirection(layoutDirection());
        }
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        connect(m_fade, &AnimationClock::valueChanged, this, [this] {
            update();
            // The fade held the height of the taller text, so the layout has to measure again once
            // it ends.
            if (m_fade->value() >= 1)
                updateGeometry();
        });
    }

    void setText(const QString& text)
    {
        if (text == m_text.text())
            return;
        // The outgoing text must be saved before setText() replaces it. The early return above
        // keeps an equal text from fading into itself.
        m_old = m_text;
        m_text.setText(text);
        m_fade->setDuration(m_owner->fadeDurationMs);
        m_fade->forward(0.0);
        updateGeometry();
        update();
    }
    const QString& text() const { return m_text.text(); }

    bool hasHeightForWidth() const override { return true; }
    // During a fade the taller text counts: going from two lines to one keeps the room of two
    // until the clock reaches 1, so the old text is not cut off.
    int heightForWidth(int w) const override
    {
        qreal h = m_text.sizeFor(w).height();
        if (m_fade->value() < 1)
            h = std::max(h, m_old.sizeFor(w).height());
        return int(std::ceil(h));
    }
    QSize sizeHint() const override
    {
        const qreal w = m_text.naturalWidth();
        return QSize(int(std::ceil(w)), heightForWidth(std::max(1, int(std::ceil(w)))));
    }
    QSize minimumSizeHint() const override { return QSize(0, 0); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const qreal t = m_fade->value();
        // The two opacities add up to 1: at t = 0.25 the old text has 0.75 and the new one 0.25.
        // The block is copied so that aligning it leaves the member unchanged.
        const auto paint = [&](const TextBlock& b, qreal opacity) {
            if (opacity <= 0 || b.text().isEmpty())
                return;
            p.save();
            p.setOpacity(opacity);
            // Aligned to the start edge of the headline, whatever the text's own direction.
            TextBlock aligned = b;
            aligned.setAlign(startAlignFor(layoutDirection()));
            aligned.paint(p, QRectF(0, 0, width(), aligned.sizeFor(width()).height()));
            p.restore();
        };
        if (t < 1)
            paint(m_old, 1 - t);
        paint(m_text, t);
    }

private:
    PageHeadline* m_owner;
    AnimationClock* m_fade;
    TextBlock m_text;
    TextBlock m_old;
};

PageHeadline::PageHeadline(const QString& title, const TextStyle& style, const QString& subtitle, bool showTitle,
                           QWidget* parent)
    : QWidget(parent), m_title(new TextView(title, style)), m_subtitle(new Subtitle(this)), m_showTitle(showTitle)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_title);
    column->addSpacing(Spacing::xs);
    column->addWidget(m_subtitle);
    column->addStretch(0);
    m_title->setAlign(startAlignFor(layoutDirection()));
    m_subtitle->setText(subtitle);
    relayout();
}

void PageHeadline::setTitle(const QString& title)
{
    m_title->setText(title);
}

void PageHeadline::setStyle(const TextStyle& style)
{
    m_title->setStyle(style);
}

void PageHeadline::setSubtitle(const QString& subtitle)
{
    m_subtitle->setText(subtitle);
    relayout();
}

void PageHeadline::setShowTitle(bool show)
{
    m_showTitle = show;
    relayout();
}

void PageHeadline::relayout()
{
    m_title->setVisible(m_showTitle);
    const bool hasSubtitle = !m_subtitle->text().isEmpty();
    // An empty subtitle hides the widget at once, so the old text does not fade out.
    m_subtitle->setVisible(hasSubtitle);
    // Item 1 is the spacing added after the title in the constructor; the order of those calls
    // matters here. The layout caches its sizes, so a resized spacer needs invalidate().
    if (auto* gap = layout()->itemAt(1) ? layout()->itemAt(1)->spacerItem() : nullptr) {
        gap->changeSize(0, (m_showTitle && hasSubtitle) ? Spacing::xs : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
        layout()->invalidate();
    }
}
