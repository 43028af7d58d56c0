/*
 * Lays out the navigation bar's row and picks its selector mode from the width. The constructor
 * adds the optional leading control and a stretch, then calls buildSelector. Each resize calls it
 * again, but it acts only on its first run or when the mode changes.
 */
#include "core/main_nav_bar.h"

#include "kit/tokens.h"

#include <QHBoxLayout>
#include <QResizeEvent>

MainNavBar::MainNavBar(std::optional<Tab> current, QWidget* leading, ScrollController* controller,
                       std::function<void(Tab)> onSelect, QWidget* parent)
    : TopBarFrame(controller, parent)
    , m_current(current)
    , m_onSelect(std::move(onSelect))
    , m_leading(leading)
{
    setObjectName(QStringLiteral("MainNavBar"));
    m_row = new QHBoxLayout(this);
    m_row->setSpacing(0);
    if (m_leading) {
        m_leading->setParent(this);
        m_row->addWidget(m_leading);
        m_row->addSpacing(Spacing::m);
    }
    // The slot after the leading part: 0 without a leading control, 2 with one, since the spacing
    // is a layout item too.
    m_selectorIndex = m_row->count();
    m_row->addStretch(1);
    buildSelector();
}

QSize MainNavBar::sizeHint() const
{
    return QSize(QWidget::sizeHint().width(), kHeight);
}

void MainNavBar::setCurrentTab(std::optional<Tab> tab)
{
    m_current = tab;
}

void MainNavBar::select(Tab tab)
{
    if (m_onSelect)
        m_onSelect(tab);
}

void MainNavBar::buildSelector()
{
    const ScreenMetrics metrics = ScreenMetrics::of(this);
    const bool segmented = metrics.width >= kSegmentedFrom;
    // m_segmented starts false, so without m_selectorBuilt a first narrow run would look unchanged
    // and leave the margins unset.
    if (m_selectorBuilt && segmented == m_segmented)
        return;
    m_selectorBuilt = true;
    m_segmented = segmented;
    const int gutter = int(pageGutter(metrics));
    m_row->setContentsMargins(gutter, Spacing::xl, gutter, Spacing::xl);
}

void MainNavBar::resizeEvent(QResizeEvent* event)
{
    TopBarFrame::resizeEvent(event);
    buildSelector();
}
