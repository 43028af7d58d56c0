#pragma once
// Runs qv-gallery scenes as separate programs, several at a time, and
// collects how each ended (for the scene and reference-screen tests).
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

struct GalleryRun
{
    QString scene;
    QStringList args; // besides --size and --out
    QSize size;
    QString out;      // the PNG written
};

struct GalleryOutcome
{
    int exitCode = -1; // -1: crashed or timed out
    QString output;    // what it printed on stderr
};

// The scenes qv-gallery knows (from its --help).
QStringList galleryScenes();

// How long one scene may take. A scene takes about 10 s in the sanitizer
// build alone; at the start of a whole CTest run it shares the machine with
// the other tests and the other scenes, and has been seen to need over 60 s.
constexpr int kGalleryRunTimeoutMs = 150000;

// Runs every run, at most `parallel` at once, each given `timeoutMs`; the
// outcomes are in the order of the runs.
std::vector<GalleryOutcome> runGallery(const std::vector<GalleryRun>& runs, int parallel, int timeoutMs);

// "scene WxH: exit N" and the stderr lines, for a failure message.
QString describeRun(const GalleryRun& run, const GalleryOutcome& outcome);
