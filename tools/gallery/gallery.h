#pragma once
// qv-gallery registry: a scene builds a view (awaiting whatever it needs to
// load) and the gallery renders it offscreen into a PNG.
#include <QCoro/QCoroTask>
#include <QHash>
#include <QSet>
#include <QSize>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <stdexcept>

class NetworkImage;

struct SceneArgs
{
    QSize size;                       // --size WxH
    QString origin;                   // --origin URL ("" when not given)
    QHash<QString, QString> named;    // every other "--name value"
    QSet<QString> flags;              // every "--flag" without a value
    QStringList positional;

    QString value(const QString& name, const QString& fallback = QString()) const { return named.value(name, fallback); }
    int intValue(const QString& name, int fallback) const;
    double realValue(const QString& name, double fallback) const;
    bool flag(const QString& name) const { return flags.contains(name); }
};

// The scene gives its view; the gallery sizes it to args.size, shows it
// offscreen, lets it settle (--settle-ms, default 150) and grabs it.
using SceneFunction = std::function<QCoro::Task<std::unique_ptr<QWidget>>(SceneArgs args)>;

// A scene that cannot be drawn where the gallery runs (the real player needs
// an X display with OpenGL) refuses with this: the gallery says why and
// exits with code 4, which the scene run counts as skipped.
struct SceneRefused : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

namespace Gallery {
// Whether windows show on a real display (not the offscreen platform).
bool hasDisplay();
bool addScene(const char* name, SceneFunction fn);
// Lets queued events and timers run for ms milliseconds (for scenes that wait).
QCoro::Task<> settle(int ms);
// An empty view filled with the app's background colour.
std::unique_ptr<QWidget> darkPage();
// Waits until none of the pictures picturesOf(root) lists is still loading or
// fading in (asked again every 50 ms, for at most ms milliseconds).
QCoro::Task<> waitForPictures(QWidget* root, int ms, QList<NetworkImage*> (*picturesOf)(QWidget* root));
}

#define QV_SCENE_CONCAT2(a, b) a##b
#define QV_SCENE_CONCAT(a, b) QV_SCENE_CONCAT2(a, b)
#define QV_GALLERY_SCENE(name, ...) \
    static const bool QV_SCENE_CONCAT(qvScene_, __LINE__) = Gallery::addScene(name, __VA_ARGS__)
