#pragma once
// The way into libmpv from outside this folder. It names no libmpv type:
// the player made here is a MediaPlayer, its picture a video view, and the
// library's load is asked about through plain functions. The wrappers'
// own headers stay inside the folder.
#include <QString>
#include <QStringList>

class MediaPlayer;
class MpvVideoView;
class QObject;
class QWidget;

// video: drawn by a video view through libmpv's render API; none: no
// picture and no sound, for runs without a screen.
enum class MpvOutput { video, none };

// A media player on libmpv; its core is made at the first open.
MediaPlayer* createMpvMediaPlayer(MpvOutput output, QObject* parent = nullptr);
// The picture of `player`, which must be a libmpv player made for video
// output (null otherwise).
MpvVideoView* createMpvVideoView(MediaPlayer* player, QWidget* parent = nullptr);
// A property's value as libmpv gives it now, read synchronously (tools and
// tests); "" for a player of another kind, without a core or value.
QString mpvPropertyText(MediaPlayer* player, const char* name);

// Start-up: whether libmpv's file lies where the loader looks (writes the
// diagnostic when not). The load itself is awaited through whenMpvLoaded().
bool isMpvInstalled();
// The loader's diagnostic ("" while there is none).
QString mpvErrorText();

// For tests: other library names to look for (none: the real ones), a
// forgotten load, and whether a load has ended.
void setMpvLibraryNamesForTest(const QStringList& names);
void resetMpvLibraryForTest();
bool isMpvLoadSettled();
