/*
 * Stacks an optional top row (leading widget and wrapping actions) over an optional second row,
 * and turns the top row between horizontal and vertical as the width changes. Each resize passes
 * the answer of isOneRow() to arrange(), which acts only when it differs from m_oneRow.
 */
#include "admin/kit/admin_toolbar.h"

#include "kit/lists/wrap_layout.h"
#include "kit/tokens/tokens.h"

#include <QBoxLayout>
#include <QResizeEvent>

AdminToolbar::AdminToolbar(QWidget* leading, QWidget* secondRow, std::vector<QWidget*> actions,
                           const QMargins& padding, QWidget* parent)
    : QWidget(parent), m_leading(leading)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(padding);
    outer->setSpacing(Spacing::xl);
    m_top = new QBoxLayout(QBoxLayout::TopToBottom);
    m_top->setSpacing(Spacing::xl);
    outer->addLayout(m_top);
    if (m_leading)
        m_top->addWidget(m_leading, 1);
    if (!actions.empty()) {
        m_actions = new QWidget;
        auto* wrap = new WrapLayout(m_actions, Spacing::m, Spacing::m);
        wrap->setContentsMargins(0, 0, 0, 0);
        for (QWidget* a : actions)
            wrap->addWidget(a);
        m_top->addWidget(m_actions);
    }
    // With neither part, the top row leaves the column, which then holds the second row alone or
    // nothing.
    if (!m_leading && !m_actions)
        outer->removeItem(m_top);
    if (secondRow)
        outer->addWidget(secondRow);
}

void AdminToolbar::arrange(bool oneRow)
{
    if (oneRow == m_oneRow)
        return;
    m_oneRow = oneRow;
    m_top->setDirection(oneRow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Side by side, the leading widget takes the spare width and the actions stay at most as wide
    // as their hint, centred vertically; stacked, the cleared alignment lets them fill the width.
    if (m_leading)
        m_top->setStretchFactor(m_leading, oneRow ? 1 : 0);
    if (m_actions) {
        m_top->setAlignment(m_actions, oneRow ? Qt::AlignVCenter : Qt::Alignment());
        m_actions->setSizePolicy(oneRow ? QSizePolicy::Maximum : QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
}

void AdminToolbar::resizeEvent(QResizeEvent* event)
{
    arrange(isOneRow(width(), m_leading != nullptr));
    QWidget::resizeEvent(event);
}

int AdminToolbar::heightForWidth(int width) const { return layout()->heightForWidth(width); }
