// A title's name in large letters: on its tight line, the round tops of Latin
// capitals stay whole inside the view instead of being cut flat at its top.
#include "kit/media/title_name.h"
#include "kit/tokens/fonts.h"
#include "kit/tokens/tokens.h"

#include <QVBoxLayout>
#include <QtTest>

namespace {
// The first row of the picture with a light pixel (the letters are white on black).
int firstInkedRow(const QImage& picture)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) > 140)
                return y;
    return -1;
}
} // namespace

class TestTitleName : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        registerAppFonts();
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    }

    void roundCapitalsStayWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qreal>("size");
        QTest::newRow("title page") << "The Glass Orchard" << 44.0;
        QTest::newRow("series") << "Download Seasons" << 44.0;
        QTest::newRow("hero") << "Orbit" << 30.0;
        QTest::newRow("persian") << "باغ شیشه‌ای" << 44.0;
    }
    void roundCapitalsStayWhole()
    {
        QFETCH(QString, name);
        QFETCH(qreal, size);
        Title title;
        title.id = QStringLiteral("t01");
        title.titleEn = name;
        QWidget window;
        window.setAutoFillBackground(true);
        QPalette black = window.palette();
        black.setColor(QPalette::Window, Qt::black);
        window.setPalette(black);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto* view = new TitleName(title, size);
        column->addWidget(view);
        column->addStretch(1);
        window.resize(900, 300);
        window.show();
        QCoreApplication::processEvents();
        const QImage picture = view->grab().toImage();
        const int top = firstInkedRow(picture);
        QStringList rows;
        for (int y = 0; y < 8; ++y) {
            int lit = 0;
            for (int x = 0; x < picture.width(); ++x)
                lit += qGray(picture.pixel(x, y)) > 140;
            rows << QString::number(lit);
        }
        QVERIFY2(top > 0, qPrintable(QStringLiteral("the letters start at row %1 of %2 (%3)").arg(top).arg(picture.height()).arg(rows.join(QLatin1Char(' ')))));
    }
};

QTEST_MAIN(TestTitleName)
#include "tst_title_name.moc"
