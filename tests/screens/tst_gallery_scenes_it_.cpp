// Every qv-gallery scene is built and drawn against qv-service at a wide
// (1280x800) and a compact (420x800) window: a scene that cannot be built,
// a crash, or any Qt painting warning while it is drawn fails the test and
// names the scene. Scenes that need what the test has not (the real player
// needs an X display) refuse with their own exit code and are counted apart.
//
// A scene that needs options to show something (an id, a file) gets them
// from the table below; a new scene works with --origin alone or gets a row.
#include "support/gallery_runs.h"
#include "support/service_fixture.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {
// Options beyond --origin, per scene.
QHash<QString, QStringList> sceneOptions(const QString& folder)
{
    const QString items = folder + QStringLiteral("/downloads.json");
    return {
        {QStringLiteral("browse"), {QStringLiteral("--tab"), QStringLiteral("home")}},
        {QStringLiteral("rows"), {QStringLiteral("--tab"), QStringLiteral("home")}},
        {QStringLiteral("title"), {QStringLiteral("--id"), QStringLiteral("t09")}},
        {QStringLiteral("comments"), {QStringLiteral("--id"), QStringLiteral("t01")}},
        {QStringLiteral("title-actions"), {QStringLiteral("--id"), QStringLiteral("t01")}},
        {QStringLiteral("report"), {QStringLiteral("--type"), QStringLiteral("title")}},
        {QStringLiteral("library"), {QStringLiteral("--shelf"), QStringLiteral("myList")}},
        {QStringLiteral("download-chooser"), {QStringLiteral("--title"), QStringLiteral("t09")}},
        {QStringLiteral("downloads"), {QStringLiteral("--items"), items, QStringLiteral("--expand"), QStringLiteral("t09")}},
        {QStringLiteral("row"), {QStringLiteral("--section"), QStringLiteral("trending")}},
        {QStringLiteral("history-row"),
         {QStringLiteral("--entry"),
          QStringLiteral(R"({"media": {"id": "t09", "kind": "series", "title_en": "Harbor Lights",
                         "title_fa": "چراغ‌های بندر"}, "season": 1, "episode": 2, "fraction": 0.4,
                         "updated_at": "2024-05-02T10:00:00Z"})")}},
        {QStringLiteral("continue-card"),
         {QStringLiteral("--title"), QStringLiteral(R"({"id": "t01", "kind": "movie", "title_en": "The Glass Orchard"})"),
          QStringLiteral("--fraction"), QStringLiteral("0.5")}},
    };
}

void writeDownloadItems(const QString& folder)
{
    QFile::remove(folder + QStringLiteral("/downloads.json"));
    QVERIFY(QFile::copy(QStringLiteral(QV_SCREENS_DIR "/downloads.json"), folder + QStringLiteral("/downloads.json")));
}
} // namespace

class TestGalleryScenes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(m_service.start()); }

    void everySceneIsDrawnWithoutPaintingWarnings()
    {
        const QStringList scenes = galleryScenes();
        QVERIFY2(scenes.size() > 10, "qv-gallery --help listed no scenes");
        QTemporaryDir folder;
        writeDownloadItems(folder.path());
        const QHash<QString, QStringList> options = sceneOptions(folder.path());
        std::vector<GalleryRun> runs;
        for (const QString& scene : scenes) {
            for (const QSize size : {QSize(1280, 800), QSize(420, 800)}) {
                QStringList args{QStringLiteral("--origin"), m_service.origin()};
                args << options.value(scene);
                runs.push_back(GalleryRun{scene, args, size,
                                          folder.filePath(QStringLiteral("%1-%2.png").arg(scene).arg(size.width()))});
            }
        }
        // Most of a scene's time is spent waiting (for the service, for its
        // settling): many run at once.
        const int parallel = std::clamp(QThread::idealThreadCount() * 3 / 2, 4, 12);
        const std::vector<GalleryOutcome> outcomes = runGallery(runs, parallel, kGalleryRunTimeoutMs);
        QString failures;
        QStringList refused;
        for (size_t i = 0; i < runs.size(); ++i) {
            if (outcomes[i].exitCode == 4)
                refused << runs[i].scene;
            else if (outcomes[i].exitCode != 0)
                failures += describeRun(runs[i], outcomes[i]);
        }
        refused.removeDuplicates();
        if (!refused.isEmpty())
            qInfo().noquote() << "refused here (need a display):" << refused.join(QStringLiteral(", "));
        QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("\n") + failures));
    }

private:
    ServiceFixture m_service;
};

QTEST_MAIN(TestGalleryScenes)
#include "tst_gallery_scenes_it_.moc"
