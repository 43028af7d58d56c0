/*
 * Runs one named scene in a Qt application and turns the widget it gives into a picture file and
 * an exit code. Scenes put themselves in a shared map during static initialisation, so the map is
 * full before main reads the command line. main parses the options, queues render and enters the
 * event loop; render awaits the scene, lets it settle, grabs it and ends the loop with the code. A
 * message handler counts painting warnings meanwhile, and a non-zero count turns a written picture
 * into a failure.
 */
#include "gallery/gallery.h"
#include "core/service/api_client.h"
#include "kit/tokens/fonts.h"
#include "kit/images/network_image.h"
#include "kit/text/shown_texts.h"
#include "kit/tokens/tokens.h"
#include "kit/motion/animation.h"
#include "kit/paint/painting_warnings.h"
#include "core/base/clock.h"
#include "core/base/json.h"

#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QLocale>
#include <QMap>
#include <QTimer>
#include <iostream>

namespace {
// Painting warnings seen while the scene ran: each is a fault, and the
// gallery ends with a failure after writing the picture.
int g_paintingWarnings = 0;
QtMessageHandler g_defaultHandler = nullptr;

void countPaintingWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && isPaintingWarning(message))
        ++g_paintingWarnings;
    g_defaultHandler(type, context, message);
}

// How far a still scene's animations are run before the picture: every
// entrance has ended, and whatever keeps moving stands at the same moment on
// every run.
constexpr int kStillAnimationMs = 3000;
// Steps start at 0, 16, 32 and so on up to 2992, so a still scene gets 188 steps and 3008 ms in
// all, the first multiple of 16 past 3000.
constexpr int kStillStepMs = 16;
// 2026-12-18 09:00 UTC, just after the newest dates of the demo data.
constexpr qint64 kStillNowMs = 1797584400000;

// The map is a function-local static because addScene runs from static initialisers in other
// source files, whose order is not fixed; a plain global might not be constructed yet. QMap keeps
// its keys sorted, so --help lists the scenes by name.
QMap<QString, SceneFunction>& scenes()
{
    static QMap<QString, SceneFunction> m;
    return m;
}

// A coroutine that outlives the call that starts it, so the scene, arguments and path are taken by
// value and stay in its frame. exitCode is a bare pointer and must stay valid until the loop ends;
// main keeps it on its stack across exec().
QCoro::Task<> render(SceneFunction scene, SceneArgs args, QString out, int settleMs, int* exitCode)
{
    try {
        std::unique_ptr<QWidget> view = co_await scene(args);
        if (!view)
            throw std::runtime_error("the scene gave no view");
        view->resize(args.size);
        view->show();
        co_await Gallery::settle(settleMs);
        if (args.flag(QStringLiteral("still"))) {
            // The held clock and the animations move on together, so that
            // whatever waits on the clock (a staggered entrance) starts too.
            for (int ms = 0; ms < kStillAnimationMs; ms += kStillStepMs) {
                Clock::advanceForTest(kStillStepMs);
                AnimationDriver::instance().advanceForTest(kStillStepMs);
                // Control does not go back to the event loop between steps, so layout requests and
                // other posted events are delivered by hand. Qt timers do not fire here.
                QCoreApplication::sendPostedEvents();
            }
        }
        startRecordingPaintedTexts();
        const QImage image = view->grab().toImage();
        stopRecordingPaintedTexts();
        if (!image.save(out))
            throw std::runtime_error("the picture could not be written");
        std::cout << out.toStdString() << '\n';
        // --texts: the words the view shows, in reading order, as one JSON array.
        if (args.flag(QStringLiteral("texts"))) {
            Json texts = Json::array();
            for (const QString& text : shownTextsInReadingOrder(view.get()))
                texts.push_back(text.toStdString());
            std::cout << texts.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
        }
        *exitCode = 0;
        if (g_paintingWarnings > 0) {
            std::cerr << "qv-gallery: " << g_paintingWarnings << " painting warning(s) while the scene was drawn\n";
            *exitCode = 3;
        }
    } catch (const SceneRefused& e) {
        // This handler has to stand before the std::exception one, which would also match
        // SceneRefused and give code 1.
        std::cerr << "qv-gallery: " << e.what() << '\n';
        *exitCode = 4;
    } catch (const std::exception& e) {
        std::cerr << "qv-gallery: " << e.what() << '\n';
        *exitCode = 1;
    }
    QCoreApplication::exit(*exitCode);
}
} // namespace

int SceneArgs::intValue(const QString& name, int fallback) const
{
    // A missing name reads as an empty string, which fails to convert just as "abc" does, so both
    // give the fallback.
    bool ok = false;
    const int v = named.value(name).toInt(&ok);
    return ok ? v : fallback;
}

double SceneArgs::realValue(const QString& name, double fallback) const
{
    bool ok = false;
    const double v = named.value(name).toDouble(&ok);
    return ok ? v : fallback;
}

bool Gallery::hasDisplay()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

bool Gallery::addScene(const char* name, SceneFunction fn)
{
    scenes().insert(QString::fromUtf8(name), std::move(fn));
    return true;
}

QCoro::Task<> Gallery::settle(int ms)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
}

QCoro::Task<> Gallery::waitForPictures(QWidget* root, int ms, QList<NetworkImage*> (*picturesOf)(QWidget* root))
{
    // Only the pauses are counted: with ms = 120 the pictures are checked at 0, 50 and 100, then
    // the wait ends without an error. With ms = 0 nothing is checked.
    for (int waited = 0; waited < ms; waited += 50) {
        bool pending = false;
        const QList<NetworkImage*> images = picturesOf(root);
        for (NetworkImage* image : images) {
            if (image && (image->state() == NetworkImage::State::loading || image->isFading()))
                pending = true;
        }
        if (!pending)
            co_return;
        QCoro::Task<> pause = settle(50);
        co_await std::move(pause);
    }
}

std::unique_ptr<QWidget> Gallery::darkPage()
{
    auto view = std::make_unique<QWidget>();
    view->setAutoFillBackground(true);
    QPalette p = view->palette();
    p.setColor(QPalette::Window, Palette::background);
    view->setPalette(p);
    return view;
}

int main(int argc, char** argv)
{
    // Has to be set before QApplication is constructed, since that is when the platform plugin is
    // chosen. A value already in the environment wins, which is how a scene can get a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setOrganizationName(QStringLiteral("Quorvane"));
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication app(argc, argv);
    g_defaultHandler = qInstallMessageHandler(countPaintingWarnings);
    QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    registerAppFonts();

    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args[0] == QLatin1String("--help")) {
        std::cout << "usage: qv-gallery SCENE --size WxH --out FILE.png [--origin URL] [--texts] [--still] [options]\n"
                     "  --texts: also print the texts the view shows, in reading order\n"
                     "  --still: animations and the clock held still (the pictures compared with references)\n"
                     "  exits 1 when the scene cannot be built, 3 on a painting warning\nscenes:";
        for (const auto& k : scenes().keys())
            std::cout << ' ' << k.toStdString();
        std::cout << '\n';
        return args.isEmpty() ? 2 : 0;
    }
    const QString name = args.takeFirst();
    if (!scenes().contains(name)) {
        std::cerr << "qv-gallery: unknown scene " << name.toStdString() << '\n';
        return 2;
    }
    SceneArgs sa;
    sa.size = QSize(1280, 720);
    QString out = name + QStringLiteral(".png");
    int settleMs = 150;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!a.startsWith(QLatin1String("--"))) {
            sa.positional << a;
            continue;
        }
        const QString key = a.mid(2);
        // The next word counts as the option's value unless it starts with "--", so a flag must
        // come last or before another option: in "--texts page", texts becomes a named value and
        // the flag is not set.
        const bool hasValue = i + 1 < args.size() && !args[i + 1].startsWith(QLatin1String("--"));
        const QString value = hasValue ? args[++i] : QString();
        if (key == QLatin1String("size")) {
            const QStringList wh = value.split(QLatin1Char('x'));
            if (wh.size() == 2)
                sa.size = QSize(wh[0].toInt(), wh[1].toInt());
        } else if (key == QLatin1String("out")) {
            out = value;
        } else if (key == QLatin1String("origin")) {
            sa.origin = value;
            setServiceOrigin(value);
        } else if (key == QLatin1String("settle-ms")) {
            settleMs = value.toInt();
        } else if (key == QLatin1String("still")) {
            // Animations move only when the gallery moves them (just before the
            // picture), and the clock stands at one fixed moment: dates and
            // "days ago" read the same on every run.
            AnimationDriver::instance().setManualForTest(true);
            Clock::setForTest([] { return kStillNowMs; });
            sa.flags.insert(key);
        } else if (hasValue) {
            sa.named.insert(key, value);
        } else {
            sa.flags.insert(key);
        }
    }
    int exitCode = 1;
    // Queued so that render starts inside exec(), because QCoreApplication::exit has no effect
    // before a loop is running. Capturing by reference works because main stays blocked in exec()
    // with these locals alive.
    QTimer::singleShot(0, [&] { render(scenes().value(name), sa, out, settleMs, &exitCode); });
    app.exec();
    return exitCode;
}
