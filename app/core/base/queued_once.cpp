#include "core/base/queued_once.h"

#include <QPointer>

QueuedOnce::QueuedOnce(QObject* owner, std::function<void()> call) : m_owner(owner), m_call(std::move(call)) {}

void QueuedOnce::request()
{
    if (m_queued || !m_owner)
        return;
    m_queued = true;
    // The owner holds this object: while the owner lives, so does `this`.
    QMetaObject::invokeMethod(
        m_owner,
        [this, owner = QPointer<QObject>(m_owner)] {
            if (!owner)
                return;
            m_queued = false;
            if (m_call)
                m_call();
        },
        Qt::QueuedConnection);
}
