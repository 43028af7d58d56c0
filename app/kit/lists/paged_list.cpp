/*
 * Joins a paged load state to a scrolling column of header, placeholder, rows, spinner and "more"
 * button. The state's itemsReset and itemsAppended signals bring the row slots and the lazy column
 * to the new item count, and its changed signal then decides which parts are visible. Scrolling
 * reports the space left below the view back to the state, which may load the next page. Rows are
 * built by index from both the items and the slots, so the column's count must not pass either of
 * them.
 */
#include "kit/lists/paged_list.h"
#include "kit/style/transparent_scroll.h"
#include "kit/style/app_theme.h"
#include "kit/lists/empty_state.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/controls/circular_progress.h"
#include "kit/lists/lazy_row_column.h"
#include "kit/lists/pointer_hold.h"
#include "kit/lists/skeleton_list.h"
#include "kit/tokens/tokens.h"

#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kSpinnerSize = 22;
constexpr qreal kSpinnerStroke = 2.4;
constexpr int kSpinnerSpace = 20;
constexpr qreal kButtonIconSize = 20;

QIcon glyphIcon(const Icon& icon, qreal size, const QColor& color)
{
    // The glyph is drawn at double density: size 20 gives a 40 by 40 pixel pixmap, while painting
    // still uses coordinates from 0 to 20.
    const qreal dpr = 2;
    QPixmap pm(QSize(int(size * dpr), int(size * dpr)));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paintIcon(p, QRectF(0, 0, size, size), icon, size, color, Qt::LeftToRight);
    // Painting ends before the icon takes its copy of the pixmap.
    p.end();
    return QIcon(pm);
}
} // namespace

PagedList::PagedList(Loader loader, ItemBuilder itemBuilder, HeaderBuilder headerBuilder, QString emptyText,
                     Icon emptyIcon, QWidget* parent)
    : QScrollArea(parent), m_state(new PagedListState(std::move(loader), this)),
      m_itemBuilder(std::move(itemBuilder)), m_emptyText(std::move(emptyText)), m_emptyIcon(std::move(emptyIcon))
{
    makeScrollViewTransparent(this);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_content = new QWidget;
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(kSidePadding, kTopPadding, kSidePadding, kBottomPadding);
    column->setSpacing(0);

    // The header is optional twice over: the builder may be missing or return null, and m_header
    // stays null in both cases.
    if (headerBuilder) {
        m_header = headerBuilder(reloadCallback());
        if (m_header)
            column->addWidget(m_header);
    }

    PagedPlaceholder::Views views;
    views.skeleton = [](QWidget* parent) { return new SkeletonList(kSkeletonBars, kBarHeight, parent); };
    views.empty = [this](QWidget* parent) {
        return new EmptyState(m_emptyIcon, m_emptyText, QString(), std::nullopt, {}, parent);
    };
    views.retry = reloadCallback();
    views.errorGap = kErrorGap;
    views.emptyGap = kEmptyGap;
    m_placeholder = new PagedPlaceholder(std::move(views), m_content);
    column->addWidget(m_placeholder);

    // The column calls this when it needs a row, not when the items arrive, so the builder reads
    // whatever item and slot the index has at that time.
    m_rows = new LazyRowColumn(this, [this](int index) { return buildEntrance(index); }, m_content);
    column->addWidget(m_rows);

    m_spinnerBox = new QWidget(m_content);
    auto* spinnerRow = new QHBoxLayout(m_spinnerBox);
    spinnerRow->setContentsMargins(kSpinnerSpace, kSpinnerSpace, kSpinnerSpace, kSpinnerSpace);
    spinnerRow->addWidget(new CircularProgress(Palette::brandRed, kSpinnerStroke, kSpinnerSize, m_spinnerBox),
                          0, Qt::AlignCenter);
    column->addWidget(m_spinnerBox);

    m_moreBox = new QWidget(m_content);
    auto* moreRow = new QHBoxLayout(m_moreBox);
    moreRow->setContentsMargins(0, 0, 0, 0);
    m_more = new QPushButton(QStringLiteral("نمایش بیشتر"), m_moreBox);
    setButtonVariant(m_more, ButtonVariant::text);
    m_more->setIcon(glyphIcon(Icon("expand_more_rounded"), kButtonIconSize, Palette::textPrimary));
    m_more->setIconSize(QSize(int(kButtonIconSize), int(kButtonIconSize)));
    moreRow->addWidget(m_more, 0, Qt::AlignCenter);
    column->addWidget(m_moreBox);
    // The stretch takes the height left over by a short list, so its rows stay at the top.
    column->addStretch(1);

    setTransparentScrollContent(this, m_content);
    m_hold = new PointerHold(this, PointerHold::Clicks::ignore);

    QPointer<PagedListState> state(m_state);
    connect(m_more, &QPushButton::clicked, this, [state] {
        if (state)
            state->loadMore();
    });
    connect(m_state, &PagedListState::itemsReset, this, &PagedList::resetRows);
    connect(m_state, &PagedListState::itemsAppended, this, &PagedList::appendRows);
    connect(m_state, &PagedListState::changed, this, &PagedList::refresh);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &PagedList::checkNearEnd);

    // The state starts out as loading with no items, so this already shows the skeleton.
    refresh();
    // The load starts after the connections are made, so none of its signals can be missed.
    m_state->reload();
}

PagedList::ReloadCallback PagedList::reloadCallback() const
{
    // The state is a child of the list and goes with it; the guarded pointer is then null and a
    // late call does nothing.
    QPointer<PagedListState> state(m_state);
    return [state] {
        if (state)
            state->reload();
    };
}

QWidget* PagedList::rowAt(int index) const
{
    FadeSlideIn* entrance = entranceAt(index);
    return entrance ? entrance->child() : nullptr;
}

FadeSlideIn* PagedList::entranceAt(int index) const
{
    return qobject_cast<FadeSlideIn*>(m_rows->row(index));
}

bool PagedList::isSpinnerShown() const
{
    // Asks for the box's own hidden flag rather than its visibility on screen, so the answer holds
    // even while the list itself is not shown.
    return !m_spinnerBox->isHidden();
}

PagedList::ReloadCallback PagedList::rowReloadCallback() const
{
    // A row that asks for a reload has acted on itself: it or others may leave.
    QPointer<PagedList> self(const_cast<PagedList*>(this));
    return [self] {
        if (!self)
            return;
        // Set before the load starts, so that resetRows finds it when the new items arrive;
        // resetRows clears it again.
        self->m_rowReloads = true;
        self->m_state->reload();
    };
}

QWidget* PagedList::buildRow(size_t index) const
{
    // A missing builder or a null result becomes an empty widget, so the callers have a widget to
    // wrap for every index.
    QWidget* row = m_itemBuilder ? m_itemBuilder(m_state->items()[index], rowReloadCallback()) : nullptr;
    return row ? row : new QWidget;
}

QWidget* PagedList::buildEntrance(int index)
{
    // Every page of 30 enters with delays starting again from the first.
    const int inPage = index % PagedListState::kPageSize;
    const qint64 sinceArrival = AnimationDriver::instance().nowMs() - m_slots[size_t(index)].arrivedMs;
    // A row still enters while its own delay plus the entrance time has not passed since its page
    // arrived. Row 65 is number 5 of its page (65 % 30) and gets the delay of that place.
    const bool entering = sinceArrival <= Motion::staggerDelayMs(inPage) + Motion::entranceMs;
    QWidget* row = buildRow(size_t(index));
    return entering ? staggeredFadeIn(inPage, row)
                    : new FadeSlideIn(row, 0, Motion::riseOffset, Motion::entranceMs, false);
}

namespace {
QString rowKey(const Json& item)
{
    // The id is kept in its JSON form, so the number 7 and the string "7" give different keys. An
    // item without a string or number id gives an empty key.
    const Json* id = item.is_object() && item.contains("id") ? &item["id"] : nullptr;
    return id && (id->is_string() || id->is_number()) ? QString::fromStdString(id->dump()) : QString();
}
} // namespace

void PagedList::resetRows()
{
    const size_t count = m_state->items().size();
    std::vector<QString> keys;
    keys.reserve(count);
    for (const Json& item : m_state->items())
        keys.push_back(rowKey(item));
    // Rows left after a row acted: fewer rows, or one whose id is gone.
    bool left = count < m_shownKeys.size();
    // A replaced row counts even when the number stays the same: ids 1, 2, 3 followed by 1, 2, 4
    // means that 3 left. Rows without an id can be missed only through the count.
    for (const QString& key : m_shownKeys)
        left = left || (!key.isEmpty() && std::find(keys.begin(), keys.end(), key) == keys.end());
    if (left && m_rowReloads)
        m_hold->hold();
    m_rowReloads = false;
    // Rows past the new end go; the built ones take their new item in place.
    m_slots.resize(std::min(m_slots.size(), count));
    // Surviving slots keep their arrival time. With 10 slots and 30 new items, 10 stay and
    // appendRows adds 20; with 40 slots and 30 items, 10 go and none are added.
    m_rows->setCount(int(m_slots.size()));
    // builtRow() gives null for rows that are only space, so a reload builds nothing for them;
    // they read their new item once they come near the view.
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (auto* entrance = qobject_cast<FadeSlideIn*>(m_rows->builtRow(int(i))))
            entrance->setChild(buildRow(i));
    appendRows(int(m_slots.size()));
}

void PagedList::appendRows(int first)
{
    const size_t count = m_state->items().size();
    m_shownKeys.resize(count);
    // All keys are written again, not just those from the new rows on, because after a reset the
    // earlier items have changed too.
    for (size_t i = 0; i < count; ++i)
        m_shownKeys[i] = rowKey(m_state->items()[i]);
    const qint64 now = AnimationDriver::instance().nowMs();
    Q_UNUSED(first);   // the slots past the ones held are the new rows
    // The arrival time goes only to slots added here; the column's count grows afterwards, so a
    // row built at once finds its slot.
    m_slots.resize(count, Slot{now});
    m_rows->setCount(int(count));
}

void PagedList::refresh()
{
    const bool loading = m_state->isLoading();
    const bool empty = m_state->items().empty();
    m_placeholder->follow(*m_state);
    // The spinner is for loads under existing rows; with no rows the skeleton stands for the load
    // instead.
    m_spinnerBox->setVisible(loading && !empty);
    m_moreBox->setVisible(m_state->hasMore() && !loading);
}

void PagedList::checkNearEnd()
{
    const QScrollBar* bar = verticalScrollBar();
    // The bar's range ends where the last content is in view, so the difference is the space left
    // below: maximum 2000 and value 1600 leave 400, which is under the limit of 500.
    m_state->nearEnd(std::max(0, bar->maximum() - bar->value()));
}
