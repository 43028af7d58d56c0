/*
 * Forwards plain calls to the libmpv wrappers, so callers handle only a MediaPlayer, a view
 * pointer and simple values. Functions that take a player find out its real type at run time.
 */
#include "playback/mpv/mpv_factory.h"

#include "playback/mpv/mpv_library.h"
#include "playback/mpv/mpv_media_player.h"
#include "playback/mpv/mpv_video_view.h"

MediaPlayer* createMpvMediaPlayer(MpvOutput output, QObject* parent)
{
    return new MpvMediaPlayer(output == MpvOutput::video ? MpvMediaPlayer::Output::video : MpvMediaPlayer::Output::none,
                              parent);
}

MpvVideoView* createMpvVideoView(MediaPlayer* player, QWidget* parent)
{
    auto* mpv = qobject_cast<MpvMediaPlayer*>(player);
    // The cast gives null for a null player or one of another kind; a player made without video
    // output is refused too.
    if (!mpv || mpv->output() != MpvMediaPlayer::Output::video)
        return nullptr;
    return new MpvVideoView(mpv, parent);
}

QString mpvPropertyText(MediaPlayer* player, const char* name)
{
    auto* mpv = qobject_cast<MpvMediaPlayer*>(player);
    // The empty string also stands for a player that is not libmpv's.
    return mpv ? mpv->readStringProperty(name) : QString();
}

bool isMpvInstalled()
{
    return MpvLibrary::isInstalled();
}

QString mpvErrorText()
{
    return MpvLibrary::errorText();
}

void setMpvLibraryNamesForTest(const QStringList& names)
{
    MpvLibrary::setLibraryNamesForTest(names);
}

void resetMpvLibraryForTest()
{
    MpvLibrary::resetForTest();
}

bool isMpvLoadSettled()
{
    return MpvLibrary::isSettled();
}
