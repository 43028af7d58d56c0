/*
 * Builds a card from a heading line, an optional hint and a content widget handed in by the
 * caller, and paints the card's background itself. The badge is created once and kept hidden until
 * setBadge() gives it text, so the box's visibility is what tells whether there is a badge.
 */
#include "catalogue/search/filter_section.h"

#include "kit/paint/paint_helpers.h"
#include "kit/text/text_view.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr qreal kRadius = 18;

// The badge's pill in the group's tint at 16%.
class FilterBadgeBox : public QWidget
{
public:
    explicit FilterBadgeBox(const QColor& tint) : m_tint(tint) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        fillRounded(p, QRectF(rect()), Radius::pill, withAlpha(m_tint, 0.16));
    }

private:
    QColor m_tint;
};
} // namespace

FilterSection::FilterSection(const Icon& icon, const QColor& tint, const QString& title, QWidget* content,
                             const QString& hint, QWidget* parent)
    : QWidget(parent), m_title(title), m_tint(tint), m_content(content)
{
    setObjectName(title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    auto* head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(8);
    head->addWidget(new IconView(icon, 19, tint));
    // The stretch of 1 gives the title the spare width and pushes the badge to the end of the
    // line.
    head->addWidget(new TextView(title, textStyle(14.5, 800)), 1);
    m_badgeBox = new FilterBadgeBox(tint);
    auto* badgeRow = new QHBoxLayout(m_badgeBox);
    badgeRow->setContentsMargins(10, 2, 10, 2);
    m_badge = new TextView(QString(), textStyle(12.5, 800, tint));
    badgeRow->addWidget(m_badge);
    // An explicit hide keeps the badge hidden when the section itself is shown later.
    m_badgeBox->hide();
    head->addWidget(m_badgeBox);
    // The heading's widgets were created without a parent; adding their layout to the section's
    // column makes them its children.
    column->addLayout(head);
    if (!hint.isEmpty()) {
        column->addSpacing(4);
        auto* hintView = new TextView(hint, textStyle(12, 400, Palette::textMuted));
        hintView->setSoftWrap(true);
        column->addWidget(hintView);
    }
    column->addSpacing(12);
    // The layout makes the content a child of the section, which then deletes it along with
    // itself.
    column->addWidget(content);
}

void FilterSection::setBadge(const QString& text)
{
    m_badge->setText(text);
    m_badgeBox->setVisible(!text.isEmpty());
}

QString FilterSection::badge() const
{
    // isHidden() looks at the badge's own flag, so the answer is right even while the section is
    // not on screen; isVisible() would be false then.
    return m_badgeBox->isHidden() ? QString() : m_badge->text();
}

void FilterSection::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    fillRounded(p, box, kRadius, sheenGradient(0.6));
    strokeRounded(p, box, kRadius, whiteAt(0.07), 1);
}
