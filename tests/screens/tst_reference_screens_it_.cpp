// Key screens compared with the pictures kept in tests/screens/references.
//
// Each screen is a qv-gallery scene drawn against a fresh qv-service with
// --still (animations run to a fixed moment, the clock stands still), offscreen
// with the bundled fonts, so the picture is the same on every run on this
// platform. A pixel differs when one of its channels is off by more than
// kChannelTolerance (anti-aliasing); a screen fails when more than
// kDifferingShare of its pixels differ. A failure leaves NAME-actual.png and
// NAME-difference.png (differing pixels in red over a dimmed copy) in
// <build>/reference-screens/.
//
// A change that alters a screen on purpose writes the references afresh:
//
//     cmake --build build --target refresh-reference-screens
//
// (or QV_WRITE_REFERENCES=1 build/tests/tst_reference_screens_it_), then look
// at every changed PNG in tests/screens/references before committing it.
#include "support/gallery_runs.h"
#include "support/service_fixture.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {
// The test is "greater than", so a channel that is off by exactly 40 still counts as equal.
constexpr int kChannelTolerance = 40;
// For the wide window this allows 1280 * 800 * 0.0005 = 512 differing pixels, for the compact one
// 168.
constexpr double kDifferingShare = 0.0005;

const QSize kWide(1280, 800);
const QSize kCompact(420, 800);

// The name identifies the row and is the stem of its picture files, so it must be unique. The
// scene may repeat, as it does for wide and compact rows.
struct Screen
{
    QString name;
    QString scene;
    QStringList args;
    QSize size;
};

// The position in this list links a row to its run and its outcome. The function is called again
// for each use, so it must return the same screens in the same order every time.
std::vector<Screen> screens()
{
    const QString downloads = QStringLiteral(QV_SCREENS_DIR "/downloads.json");
    const QStringList signin{QStringLiteral("--fill")};
    const QStringList series{QStringLiteral("--id"), QStringLiteral("t09")};
    const QStringList downloadsArgs{QStringLiteral("--items"), downloads, QStringLiteral("--expand"), QStringLiteral("t09")};
    return {
        {QStringLiteral("signin-wide"), QStringLiteral("signin"), signin, kWide},
        {QStringLiteral("signin-compact"), QStringLiteral("signin"), signin, kCompact},
        {QStringLiteral("confirm-dialog"), QStringLiteral("confirm"), {}, kWide},
        {QStringLiteral("form-dialog-error"), QStringLiteral("form"), {}, kWide},
        {QStringLiteral("genres-dialog"), QStringLiteral("admin-title"),
         {QStringLiteral("--id"), QStringLiteral("t01"), QStringLiteral("--action"), QStringLiteral("ژانر\u200Cها")}, kWide},
        {QStringLiteral("home-top"), QStringLiteral("shell"), {QStringLiteral("--tab"), QStringLiteral("home")}, kWide},
        {QStringLiteral("title-series-wide"), QStringLiteral("title"), series, kWide},
        {QStringLiteral("title-series-compact"), QStringLiteral("title"), series, kCompact},
        {QStringLiteral("player-settings"), QStringLiteral("player-overlay"),
         {QStringLiteral("--series"), QStringLiteral("--panel"), QStringLiteral("settings")}, kWide},
        {QStringLiteral("downloads-series-wide"), QStringLiteral("downloads"), downloadsArgs, kWide},
        {QStringLiteral("downloads-series-compact"), QStringLiteral("downloads"), downloadsArgs, kCompact},
        {QStringLiteral("admin-dashboard"), QStringLiteral("admin-dashboard"), {}, kWide},
    };
}

struct Comparison
{
    qint64 differing = 0;
    QImage difference;
};

// Both images must have the same size and be Format_ARGB32: the loops use the size of the actual
// picture for both and read the rows as QRgb. matchesReference ensures this before it calls.
Comparison compare(const QImage& actual, const QImage& reference)
{
    Comparison c;
    c.difference = QImage(actual.size(), QImage::Format_ARGB32);
    for (int y = 0; y < actual.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const auto* r = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
        auto* d = reinterpret_cast<QRgb*>(c.difference.scanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            // The largest single channel difference decides, not the sum: a pixel off by 30 in all
            // four channels gives 30 and passes, one off by 41 in blue alone counts.
            const int off = std::max({std::abs(qRed(a[x]) - qRed(r[x])), std::abs(qGreen(a[x]) - qGreen(r[x])),
                                      std::abs(qBlue(a[x]) - qBlue(r[x])), std::abs(qAlpha(a[x]) - qAlpha(r[x]))});
            if (off > kChannelTolerance) {
                ++c.differing;
                d[x] = qRgb(255, 0, 0);
            } else {
                // A quarter of the grey value is at most 63, so the unchanged picture stays
                // recognisable while the red pixels stand out.
                const int grey = qGray(a[x]) / 4;
                d[x] = qRgb(grey, grey, grey);
            }
        }
    }
    return c;
}

// An unset or non-numeric variable reads as 0, so a value such as "true" still compares and
// overwrites nothing.
bool writingReferences()
{
    return qEnvironmentVariableIntValue("QV_WRITE_REFERENCES") == 1;
}
} // namespace

class TestReferenceScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // All scenes are drawn here in one parallel batch, and the rows only look at the results. A
    // failed QVERIFY here keeps the rows from running.
    void initTestCase()
    {
        QVERIFY(m_service.start());
        QVERIFY(m_pictures.isValid());
        std::vector<GalleryRun> runs;
        for (const Screen& s : screens()) {
            QStringList args{QStringLiteral("--origin"), m_service.origin(), QStringLiteral("--still")};
            args << s.args;
            // The file is named after the screen rather than the scene, since two sizes of one
            // scene would otherwise overwrite each other's picture.
            runs.push_back(GalleryRun{s.scene, args, s.size, m_pictures.filePath(s.name + QStringLiteral(".png"))});
        }
        m_runs = runs;
        // Half the threads, kept between 2 and 6: 8 threads give 4 runs at once, 2 give 2, and 32
        // give 6.
        m_outcomes = runGallery(runs, std::clamp(QThread::idealThreadCount() / 2, 2, 6), kGalleryRunTimeoutMs);
    }

    void matchesReference_data()
    {
        QTest::addColumn<int>("index");
        const std::vector<Screen> all = screens();
        for (size_t i = 0; i < all.size(); ++i)
            QTest::newRow(qPrintable(all[i].name)) << int(i);
    }

    void matchesReference()
    {
        QFETCH(int, index);
        const Screen screen = screens()[size_t(index)];
        const GalleryRun& run = m_runs[size_t(index)];
        const GalleryOutcome& outcome = m_outcomes[size_t(index)];
        QVERIFY2(outcome.exitCode == 0, qPrintable(describeRun(run, outcome)));
        // Converting a null image gives a null image, so the check below covers an absent or
        // unreadable file as well. The conversion also provides the pixel layout that compare
        // needs.
        const QImage actual = QImage(run.out).convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!actual.isNull(), "the scene wrote no picture");
        const QString referencePath = QStringLiteral(QV_REFERENCE_DIR "/") + screen.name + QStringLiteral(".png");
        // Writing comes before the reference is loaded, so it also works for a screen that has
        // none yet. The row then ends without a comparison.
        if (writingReferences()) {
            QVERIFY(QDir().mkpath(QStringLiteral(QV_REFERENCE_DIR)));
            QVERIFY(actual.save(referencePath));
            qInfo().noquote() << "wrote" << referencePath;
            return;
        }
        const QImage reference = QImage(referencePath).convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!reference.isNull(),
                 qPrintable(QStringLiteral("no reference %1: write the references with "
                                           "`cmake --build build --target refresh-reference-screens`")
                                .arg(referencePath)));
        const QDir failures(QStringLiteral(QV_REFERENCE_FAILURES_DIR));
        // The failures folder is created only when something has to be kept. The later save of the
        // difference picture relies on this having run first.
        const auto keepActual = [&] {
            QDir().mkpath(failures.path());
            actual.save(failures.filePath(screen.name + QStringLiteral("-actual.png")));
        };
        // Unequal sizes must end the row here, because compare would read past the rows of a
        // smaller reference. QFAIL returns from the function.
        if (reference.size() != actual.size()) {
            keepActual();
            QFAIL(qPrintable(QStringLiteral("%1 is %2x%3, its reference %4x%5")
                                 .arg(screen.name)
                                 .arg(actual.width())
                                 .arg(actual.height())
                                 .arg(reference.width())
                                 .arg(reference.height())));
        }
        const Comparison c = compare(actual, reference);
        // The product is cut to a whole number, and a screen with exactly that many differing
        // pixels passes.
        const qint64 allowed = qint64(kDifferingShare * actual.width() * actual.height());
        if (c.differing > allowed) {
            keepActual();
            c.difference.save(failures.filePath(screen.name + QStringLiteral("-difference.png")));
            QFAIL(qPrintable(QStringLiteral("%1: %2 pixels differ from the reference (at most %3); see %4. "
                                            "A change made on purpose: `cmake --build build --target "
                                            "refresh-reference-screens`, then look at the new picture")
                                 .arg(screen.name)
                                 .arg(c.differing)
                                 .arg(allowed)
                                 .arg(failures.path())));
        }
    }

private:
    ServiceFixture m_service;
    // The pictures are deleted together with this directory object, so it has to live as long as
    // the rows that read them.
    QTemporaryDir m_pictures;
    std::vector<GalleryRun> m_runs;
    std::vector<GalleryOutcome> m_outcomes;
};

QTEST_MAIN(TestReferenceScreens)
#include "tst_reference_screens_it_.moc"
