// Linked into every test program: a Qt painting warning ("QPainter::begin",
// "Painter not active", "Recursive repaint", "paint device") fails the test
// function that is running, so a widget that is not drawn as meant names its
// test. QtTest's own message handler does the failing; it forgets its list of
// failing warnings after each test function and data row, so the guard hands
// it the pattern again whenever a new one has started, before the first event
// of it is delivered (every painting happens inside an event).
#include "kit/paint/painting_warnings.h"

#include <QCoreApplication>
#include <QThread>
#include <QtTest>

namespace {
class PaintingGuard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (QThread::currentThread() == thread())
            armForCurrentTest();
        return QObject::eventFilter(watched, event);
    }

private:
    void armForCurrentTest()
    {
        const char* function = QTest::currentTestFunction();
        if (!function)
            return;
        const char* tag = QTest::currentDataTag();
        if (m_function == function && m_tag == (tag ? tag : "") && m_armed)
            return;
        m_function = function;
        m_tag = tag ? tag : "";
        m_armed = true;
        QTest::failOnWarning(paintingWarningPattern());
    }

    QByteArray m_function;
    QByteArray m_tag;
    bool m_armed = false;
};

void installPaintingGuard()
{
    auto* app = QCoreApplication::instance();
    app->installEventFilter(new PaintingGuard(app));
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(installPaintingGuard)
