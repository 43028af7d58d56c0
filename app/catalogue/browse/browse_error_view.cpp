/*
 * Stacks a spacer as high as the top bar's padding over a centred empty state that takes the
 * remaining height; the owner passes in the page height again whenever it changes.
 */
#include "catalogue/browse/browse_error_view.h"
#include "catalogue/browse/browse_page.h"
#include "kit/lists/empty_state.h"
#include "kit/tokens/tokens.h"

#include <QVBoxLayout>
#include <cmath>

BrowseErrorView::BrowseErrorView(const QString& message, std::function<void()> onRetry, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("browseError"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_topRoom = new QWidget(this);
    m_topRoom->setFixedHeight(int(std::lround(topContentPadding(parent ? parent : this))));
    column->addWidget(m_topRoom);
    m_empty = new EmptyState(Icon("cloud_off"), BrowsePage::kLoadFailedTitle, message, BrowsePage::kRetryLabel,
                             std::move(onRetry), this);
    column->addWidget(m_empty, 1, Qt::AlignCenter);
}

void BrowseErrorView::setPageHeight(int height)
{
    // The padding is measured again because it may have changed since construction. The height is
    // a minimum, so taller content can still grow the view, and a negative page height counts as
    // 0.
    m_topRoom->setFixedHeight(int(std::lround(topContentPadding(this))));
    setMinimumHeight(std::max(0, height));
}
