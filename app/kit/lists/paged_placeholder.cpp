/*
 * Turns a load state into one of four kinds and swaps the view inside its own layout to match.
 * follow() picks the kind and the error text, and show() drops the old view, builds the new one
 * and sets the visibility, so an empty placeholder takes no room in the list.
 */
#include "kit/lists/paged_placeholder.h"
#include "kit/lists/empty_state.h"
#include "kit/lists/paged_list_state.h"

#include <QVBoxLayout>

PagedPlaceholder::PagedPlaceholder(Views views, QWidget* parent) : QWidget(parent), m_views(std::move(views))
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    hide();
}

PagedPlaceholder::Kind PagedPlaceholder::kindFor(const PagedListState& state)
{
    const bool empty = state.items().empty();
    // Items come first: while rows are there, neither a running load nor a failed one replaces
    // them.
    if (!empty)
        return Kind::none;
    if (state.isLoading())
        return Kind::skeleton;
    return state.error() ? Kind::error : Kind::empty;
}

void PagedPlaceholder::follow(const PagedListState& state)
{
    const Kind kind = kindFor(state);
    show(kind, kind == Kind::error ? state.error().value_or(QString()) : QString());
}

void PagedPlaceholder::show(Kind kind, const QString& errorText)
{
    // The state reports many changes that alter nothing here; returning early keeps the present
    // view.
    if (kind == m_kind && errorText == m_errorText)
        return;
    m_kind = kind;
    m_errorText = errorText;
    // The gap above a view is a layout item too, one without a widget, so the loop clears both.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        // Deferred: a retry button inside it may be the caller.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        // Deleting the layout item does not delete its widget, which is why that is handled
        // separately.
        delete item;
    }
    m_view = nullptr;
    switch (kind) {
    case Kind::none:
        break;
    case Kind::skeleton:
        m_view = m_views.skeleton(this);
        break;
    case Kind::error:
        m_layout->addSpacing(m_views.errorGap);
        m_view = new EmptyState(Icon("cloud_off_rounded"), QStringLiteral("بارگذاری نشد"), errorText,
                                QStringLiteral("تلاش دوباره"), m_views.retry, this);
        break;
    case Kind::empty:
        m_layout->addSpacing(m_views.emptyGap);
        m_view = m_views.empty(this);
        break;
    }
    if (m_view)
        m_layout->addWidget(m_view);
    setVisible(kind != Kind::none);
}
