/*
 * Watches a view's own hide and show events through an event filter and runs the matching
 * callback, without consuming the event.
 */
#include "kit/paint/hidden_release.h"
#include "core/base/memory.h"
#include "kit/paint/picture_cache.h"

#include <QEvent>
#include <QWidget>

HiddenRelease::HiddenRelease(QWidget* view, std::function<void()> release, std::function<void()> shown)
    : m_release(std::move(release)), m_shown(std::move(shown))
{
    if (view)
        view->installEventFilter(this);
}

bool HiddenRelease::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Hide) {
        if (m_release)
            m_release();
        releaseFreedMemorySoon();
        // A hide counts as a change of the shown screen.
        dropUndrawnPicturesSoon();
    } else if (event->type() == QEvent::Show && m_shown) {
        m_shown();
    }
    return false;
}
