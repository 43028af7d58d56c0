/*
 * Stores the tab and the selection callback of a compact bar and computes its preferred height.
 */
#include "core/compact_header.h"

#include "kit/tokens.h"

CompactHeader::CompactHeader(Tab current, ScrollController* controller, std::function<void(Tab)> onSelect,
                             QWidget* parent)
    : TopBarFrame(controller, parent)
    , m_current(current)
    , m_onSelect(std::move(onSelect))
{
    setObjectName(QStringLiteral("CompactHeader"));
}

void CompactHeader::setCurrentTab(Tab tab)
{
    m_current = tab;
}

QSize CompactHeader::sizeHint() const
{
    // The bar takes 58 px below the safe area; an inset of 24 gives 82.
    return QSize(QWidget::sizeHint().width(), safeAreaInsetsOf(this).top() + 6 + 44 + 8);
}
