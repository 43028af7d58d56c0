/*
 * Shows one record through three stacked pages and switches between them whenever the state object
 * signals a change. The constructor wires that signal, picks the first page and then starts the
 * first load; from there refresh() builds or drops pages and lets showPart() choose the visible
 * one. The content page changes only when the state's generation differs from the one last built
 * and no load is running. The progress bar lies outside the stack, so its geometry is set by hand.
 */
#include "kit/lists/record_loader.h"
#include "kit/lists/empty_state.h"
#include "kit/controls/linear_progress.h"
#include "kit/lists/skeleton_list.h"
#include "kit/tokens/tokens.h"

#include <QStackedLayout>
#include <QVBoxLayout>

RecordLoaderView::RecordLoaderView(RecordLoaderState::Loader loader, ErasedBuilder builder, QWidget* parent)
    : QWidget(parent), m_state(new RecordLoaderState(std::move(loader), this)), m_builder(std::move(builder))
{
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    m_skeleton = new QWidget(this);
    auto* padded = new QVBoxLayout(m_skeleton);
    padded->setContentsMargins(kSkeletonPadding, kSkeletonPadding, kSkeletonPadding, 0);
    padded->addWidget(new SkeletonList(kSkeletonBars, kBarHeight, m_skeleton));
    padded->addStretch(1);
    m_stack->addWidget(m_skeleton);

    // Lies over the content's top edge; the track is transparent.
    m_progress = new LinearProgress(kProgressHeight, Palette::brandRed, this);
    m_progress->hide();

    // Connected before the first reload, because loadRecordSet() emits changed() before it waits
    // for anything.
    connect(m_state, &RecordLoaderState::changed, this, &RecordLoaderView::refresh);
    refresh();
    m_state->reload();
}

RecordLoaderView::ReloadCallback RecordLoaderView::reloadCallback() const
{
    // Retry buttons and built screens may keep this callback longer than the state lives; the
    // guarded pointer turns a late call into nothing.
    QPointer<RecordLoaderState> state(m_state);
    return [state] {
        if (state)
            state->reload();
    };
}

bool RecordLoaderView::isProgressShown() const
{
    // isHidden() reads the bar's own flag, so the answer holds even while a parent is not shown,
    // when isVisible() would be false.
    return !m_progress->isHidden();
}

void RecordLoaderView::refresh()
{
    if (m_state->error()) {
        const QString text = *m_state->error();
        if (!m_errorView || text != m_errorText) {
            if (m_errorView) {
                m_stack->removeWidget(m_errorView);
                m_errorView->hide();
                m_errorView->deleteLater();   // its retry button may be the caller
            }
            m_errorText = text;
            auto* box = new QWidget(this);
            auto* centred = new QVBoxLayout(box);
            centred->addStretch(1);
            centred->addWidget(new EmptyState(Icon("cloud_off_rounded"), QStringLiteral("بارگذاری نشد"), text,
                                              QStringLiteral("تلاش دوباره"), reloadCallback(), box));
            centred->addStretch(1);
            m_errorView = box;
            m_stack->addWidget(box);
        }
        showPart(Showing::error);
    } else if (!m_state->hasValue()) {
        showPart(Showing::skeleton);
    } else {
        // The generation rises when a load starts, while the value is still the old one, hence the
        // isLoading() test. With generation 1 built, a reload makes it 2 and the old screen stays;
        // once load 2 ends with a value, the screen is updated or rebuilt and 2 is recorded.
        if (m_builtGeneration != m_state->generation() && !m_state->isLoading() && m_content && m_updater
            && m_updater(m_content, m_state->value())) {
            // The shown screen took the new value in place.
            m_builtGeneration = m_state->generation();
        } else if (m_builtGeneration != m_state->generation() && !m_state->isLoading()) {
            // A new value: the screen is built again from it.
            QWidget* built = m_builder ? m_builder(m_state->value(), reloadCallback()) : nullptr;
            if (!built)
                built = new QWidget;
            // deleteLater() leaves the old page alive until the event loop runs, so it is taken
            // out of the stack and hidden at once.
            if (m_content) {
                m_stack->removeWidget(m_content);
                m_content->hide();
                m_content->deleteLater();
            }
            m_content = built;
            m_stack->addWidget(built);
            m_builtGeneration = m_state->generation();
        }
        showPart(Showing::content);
    }
    // Runs after showPart(), so the stack has already been told to show another page when the
    // error view leaves it.
    if (m_errorView && m_showing != Showing::error) {
        m_stack->removeWidget(m_errorView);
        m_errorView->hide();
        m_errorView->deleteLater();
        m_errorView = nullptr;
        m_errorText.clear();
    }
    // A retry clears the error as it starts, so it shows the earlier content with the bar, or the
    // skeleton when no value ever came.
    m_progress->setVisible(m_showing == Showing::content && m_state->isLoading());
    if (m_progress->isVisible()) {
        placeProgress();
        // Pages added to the stack later than the bar would otherwise cover it.
        m_progress->raise();
    }
}

void RecordLoaderView::showPart(Showing what)
{
    m_showing = what;
    // The content and error pages are held by guarded pointers and may read as null; the stack
    // then keeps its current page.
    QWidget* page = what == Showing::error ? m_errorView.data() : what == Showing::content ? m_content.data() : m_skeleton;
    if (page)
        m_stack->setCurrentWidget(page);
}

void RecordLoaderView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeProgress();
}

void RecordLoaderView::placeProgress()
{
    m_progress->setGeometry(0, 0, width(), m_progress->height());
}
