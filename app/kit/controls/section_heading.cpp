/*
 * Lays out a heading as one row: the icon, a gap, a column with the title over the subtitle, then
 * the trailing view. The constructor creates the views and then passes its arguments through the
 * setters, so hiding an empty subtitle or a null icon is decided in one place. setIcon() finds the
 * gap by its position in the row, so the order in which the row is filled matters.
 */
#include "kit/controls/section_heading.h"
#include "kit/text/text_view.h"
#include "kit/tokens/tokens.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

SectionHeading::SectionHeading(const QString& title, const QString& subtitle, const Icon& icon, QWidget* trailing,
                               const QMargins& padding, QWidget* parent)
    : QWidget(parent), m_icon(new IconView(icon, 20, Palette::brandRed)),
      m_title(new TextView(title, textStyle(18, 800))), m_subtitle(new TextView(subtitle, textStyle(13, 400, Palette::textMuted)))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(padding);
    row->setSpacing(0);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addSpacing(Spacing::l);
    auto* column = new QVBoxLayout;
    column->setSpacing(Spacing::xxs);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_title);
    column->addWidget(m_subtitle);
    row->addLayout(column, 1);
    row->setAlignment(column, Qt::AlignVCenter);
    setIcon(icon);
    setSubtitle(subtitle);
    setTrailing(trailing);
}

void SectionHeading::setTitle(const QString& title)
{
    m_title->setText(title);
}

void SectionHeading::setSubtitle(const QString& subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

void SectionHeading::setIcon(const Icon& icon)
{
    m_icon->setIcon(icon);
    m_icon->setVisible(!icon.isNull());
    // Item 1 is the spacer added right after the icon. With a null icon it shrinks to 0, so the
    // text starts at the padding; the layout must be invalidated to notice a spacer's new size.
    if (auto* gap = layout()->itemAt(1) ? layout()->itemAt(1)->spacerItem() : nullptr) {
        gap->changeSize(icon.isNull() ? 0 : Spacing::l, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        layout()->invalidate();
    }
}

void SectionHeading::setTrailing(QWidget* trailing)
{
    // Deleting the old widget also takes it out of the layout; on the first call there is none and
    // the delete does nothing.
    delete m_trailing;
    m_trailing = trailing;
    if (trailing)
        static_cast<QHBoxLayout*>(layout())->addWidget(trailing, 0, Qt::AlignVCenter);
}
