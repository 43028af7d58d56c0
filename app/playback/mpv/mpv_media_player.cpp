/*
 * Runs a libmpv core behind the media player interface: requests go out with an id, and their
 * answers and property changes come back through an event queue. An open waits for the library,
 * makes the core on first use, sets the request headers, clears the state of the previous load and
 * sends loadfile. The reply names the playlist entry, against which start and end events are
 * matched; apart from the pause state, property values are reported while that load is running. A
 * table of waiting requests links the reply event to the coroutine that sent the command. Teardown
 * has a fixed order: wakeup callback off, render context freed, core ended, and the last step
 * waits while an event is being handled.
 */
#include "playback/mpv/mpv_media_player.h"

#include "playback/mpv/mpv_library.h"
#include "playback/mpv/mpv_load.h"
#include "playback/mpv/mpv_video_view.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>
#include <cmath>
#include <stdexcept>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// The reply given to every request still waiting when the player is disposed.
constexpr int kDisposedError = -1000;
// A loadfile whose reply named no playlist entry: the next file started is ours.
constexpr qint64 kNextEntry = -2;

// The format is both what libmpv is asked for and what handleProperty tests before it casts, so
// the two must change together.
struct ObservedProperty
{
    const char* name;
    mpv_format format;
    bool perLoad; // reset by every load and read afresh once its file is loaded
};

// Observed with their index + 1 as the reply id.
enum Property { timePos, duration, pauseFlag, pausedForCache, eofReached, cacheTime, trackList, aid, sid, subText };
// The rows must stand in the order of Property, because the row index is cast to it. "eof-reached"
// is row 4, is observed with id 5, and comes back to handleProperty as 4, which is eofReached.
const ObservedProperty kObserved[] = {
    {"time-pos", MPV_FORMAT_DOUBLE, true},       {"duration", MPV_FORMAT_DOUBLE, true},
    {"pause", MPV_FORMAT_FLAG, false},           {"paused-for-cache", MPV_FORMAT_FLAG, true},
    {"eof-reached", MPV_FORMAT_FLAG, true},      {"demuxer-cache-time", MPV_FORMAT_DOUBLE, true},
    {"track-list", MPV_FORMAT_NODE, true},       {"aid", MPV_FORMAT_STRING, true},
    {"sid", MPV_FORMAT_STRING, true},            {"sub-text", MPV_FORMAT_STRING, true},
};
constexpr int kObservedCount = int(sizeof(kObserved) / sizeof(kObserved[0]));

// A node array of texts that lives as long as this object.
class StringArrayNode
{
public:
    // The nodes point into this object's own members, so a copy would still point into the object
    // it was copied from. An empty list gives an array with num 0.
    explicit StringArrayNode(const QList<QByteArray>& items) : m_items(items)
    {
        m_nodes.resize(size_t(m_items.size()));
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            m_nodes[size_t(i)].format = MPV_FORMAT_STRING;
            // The non-const data() detaches m_items from the caller's list, so the pointer belongs
            // to this object's own bytes.
            m_nodes[size_t(i)].u.string = m_items[i].data();
        }
        m_list.num = int(m_nodes.size());
        m_list.values = m_nodes.data();
        m_list.keys = nullptr;
        m_root.format = MPV_FORMAT_NODE_ARRAY;
        m_root.u.list = &m_list;
    }
    mpv_node* node() { return &m_root; }

private:
    QList<QByteArray> m_items;
    std::vector<mpv_node> m_nodes;
    mpv_node_list m_list{};
    mpv_node m_root{};
};

// Finds the first entry with this key, or null when the node is no map or lacks it. The result
// points into the map and is valid as long as the map is.
const mpv_node* mapValue(const mpv_node& map, const char* key)
{
    if (map.format != MPV_FORMAT_NODE_MAP || !map.u.list)
        return nullptr;
    for (int i = 0; i < map.u.list->num; ++i)
        if (qstrcmp(map.u.list->keys[i], key) == 0)
            return &map.u.list->values[i];
    return nullptr;
}

QString nodeText(const mpv_node* node)
{
    return node && node->format == MPV_FORMAT_STRING ? QString::fromUtf8(node->u.string) : QString();
}

// Turns libmpv's "track-list" into tracks. Fields that are missing or of another format stay at
// their defaults, but an entry without an integer id is dropped, since it could not be selected.
QList<MediaTrack> readTracks(const mpv_node& list)
{
    QList<MediaTrack> tracks;
    if (list.format != MPV_FORMAT_NODE_ARRAY || !list.u.list)
        return tracks;
    for (int i = 0; i < list.u.list->num; ++i) {
        const mpv_node& item = list.u.list->values[i];
        MediaTrack t;
        // Id 2 becomes "2", the text form in which selectAudioTrack and selectSubtitleTrack hand
        // it back.
        if (const mpv_node* id = mapValue(item, "id"); id && id->format == MPV_FORMAT_INT64)
            t.id = QString::number(id->u.int64);
        t.type = nodeText(mapValue(item, "type"));
        t.language = nodeText(mapValue(item, "lang"));
        const mpv_node* title = mapValue(item, "title");
        t.title = nodeText(title);
        // Tells a track with an empty title from one without a title; t.title is empty for both.
        t.hasTitle = title && title->format == MPV_FORMAT_STRING;
        t.codec = nodeText(mapValue(item, "codec"));
        if (const mpv_node* s = mapValue(item, "selected"); s && s->format == MPV_FORMAT_FLAG)
            t.selected = s->u.flag != 0;
        if (!t.id.isEmpty())
            tracks.append(t);
    }
    return tracks;
}

// Ends a core and gives back to the system what it freed: libmpv's threads
// each allocate from an arena of their own, and the allocator keeps their
// freed pages (the decoder's frames, the demuxer's cache) unless asked.
void destroyHandle(mpv_handle* handle)
{
    MpvLibrary::api().terminate_destroy(handle);
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// Rounds to the nearest millisecond: 0.0416 s gives 42. NaN and infinity give 0, because llround
// has no defined result for them.
qint64 secondsToMs(double seconds)
{
    return std::isfinite(seconds) ? qint64(std::llround(seconds * 1000)) : 0;
}

} // namespace

MpvMediaPlayer::MpvMediaPlayer(Output output, QObject* parent) : MediaPlayer(parent), m_output(output) {}

MpvMediaPlayer::~MpvMediaPlayer()
{
    // Ends the core too, unless drainEvents is further up the stack; only then is m_handle still
    // set below.
    dispose();
    if (m_handle) {
        // Destroyed while its own events were being handled: the core ends
        // once that has returned.
        mpv_handle* handle = m_handle;
        m_handle = nullptr;
        // The timer has no context object and the lambda holds just the handle, so the call still
        // runs after this player is gone.
        QTimer::singleShot(0, [handle] { destroyHandle(handle); });
    }
}

// ---- the core ----------------------------------------------------------------

QCoro::Task<bool> MpvMediaPlayer::ensureCore()
{
    // A failure is final: once m_coreFailed is set, later opens get false without another try.
    if (m_handle || m_coreFailed || m_disposed)
        co_return m_handle != nullptr;
    // The player may be deleted during the wait. `self` lives in the coroutine's frame and has to
    // be tested before a member such as m_disposed is read.
    QPointer<MpvMediaPlayer> self(this);
    const bool loaded = co_await whenMpvLoaded();
    if (!self || m_disposed)
        co_return false;
    // Tested again because two opens can wait here together: the first to resume makes the core,
    // the second finds m_handle set and uses it.
    if (!m_handle && !m_coreFailed && !(loaded && makeCore()))
        m_coreFailed = true;
    co_return m_handle != nullptr;
}

// Fails only when no core can be created; an option that libmpv refuses is logged and left at its
// default.
bool MpvMediaPlayer::makeCore()
{
    mpv_handle* handle = MpvLibrary::createCore();
    if (!handle)
        return false;
    const MpvApi& api = MpvLibrary::api();
    const bool video = m_output == Output::video;
    QList<std::pair<const char*, const char*>> options{
        {"vo", video ? "libmpv" : "null"},
        {"idle", "yes"},
        {"keep-open", "yes"},
        {"sub-auto", "no"},
        {"audio-file-auto", "no"},
        {"terminal", "no"},
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"osc", "no"},
        {"osd-level", "0"}, // the player draws its own controls
        {"sub-visibility", "no"}, // and its own subtitle text, from "sub-text"
    };
    if (!video)
        options.append(std::pair<const char*, const char*>("ao", "null"));
    for (const auto& [name, value] : options)
        if (const int rc = api.set_option_string(handle, name, value); rc < 0)
            qDebug().noquote() << QStringLiteral("The media player ignored %1=%2: %3")
                                      .arg(QLatin1String(name), QLatin1String(value),
                                           QString::fromUtf8(api.error_string(rc)));
    // Set before the calls below, since setDouble and setProperty do nothing while m_handle is
    // null.
    m_handle = handle;
    // These ids may equal those from m_nextRequest, which also start at 1. They don't clash,
    // because property changes and replies arrive as different event types.
    for (int i = 0; i < kObservedCount; ++i)
        api.observe_property(handle, quint64(i + 1), kObserved[i].name, kObserved[i].format);
    api.set_wakeup_callback(handle, &MpvMediaPlayer::wakeup, this);
    setDouble("volume", m_volume);
    setDouble("speed", m_speed);
    for (auto it = m_stringProperties.cbegin(); it != m_stringProperties.cend(); ++it)
        setProperty(it.key().toUtf8().constData(), it.value());
    return true;
}

// Clears m_handle first, so the null checks elsewhere hold while the core shuts down. The wakeup
// callback must already be removed, as both dispose and the shutdown event do.
void MpvMediaPlayer::destroyCore()
{
    if (!m_handle)
        return;
    mpv_handle* handle = m_handle;
    m_handle = nullptr;
    destroyHandle(handle);
}

void MpvMediaPlayer::dispose()
{
    if (m_disposed)
        return;
    // Set before the rest, so that coroutines and the drain loop stop at their next check.
    m_disposed = true;
    if (m_handle)
        MpvLibrary::api().set_wakeup_callback(m_handle, nullptr, nullptr);
    // The render context goes first.
    if (m_view)
        m_view->releaseRenderContext();
    // The event being handled lies in memory of the core, so drainEvents ends the core after its
    // loop has stopped.
    if (m_draining)
        m_destroyAfterDrain = true;
    else
        destroyCore();
    // The table is emptied before the replies are completed, so code that runs on completion
    // cannot change the hash being walked. open takes kDisposedError as a quiet end, not as a
    // failure.
    const QHash<quint64, Pending> pending = std::exchange(m_pending, {});
    for (Pending p : pending)
        p.reply.complete(Reply{kDisposedError, -1});
}

// ---- video output ----------------------------------------------------------------

void MpvMediaPlayer::attachView(MpvVideoView* view)
{
    m_view = view;
}

void MpvMediaPlayer::viewGone(MpvVideoView* view)
{
    // A view that goes after another has been attached must not detach its successor.
    if (m_view == view)
        m_view = nullptr;
}

// Called at every open, so a view attached after the first one gets its context at the next. False
// means no picture; open logs that and goes on.
bool MpvMediaPlayer::ensureRenderContext()
{
    if (m_view && m_handle && !m_view->hasRenderContext())
        m_view->createRenderContext(m_handle);
    return m_view && m_view->hasRenderContext();
}

// ---- commands ----------------------------------------------------------------

QCoro::Task<MpvMediaPlayer::Reply> MpvMediaPlayer::send(mpv_node* command, RequestKind kind)
{
    if (!m_handle || m_disposed)
        co_return Reply{kDisposedError, -1};
    // Commands and property reads draw from the same counter, so their ids differ within
    // m_pending.
    const quint64 id = m_nextRequest++;
    // Stamped with the load it belongs to; open raises m_loadSerial before it sends loadfile, so
    // that reply carries the new number.
    Pending pending{kind, m_loadSerial, 0, SharedResult<Reply>::pending()};
    // libmpv copies the command before the call returns.
    const int rc = MpvLibrary::api().command_node_async(m_handle, id, command);
    // A refused command gets no reply event, so it must not enter the table, where its waiter
    // would hang.
    if (rc < 0)
        co_return Reply{rc, -1};
    // Inserting after the call is early enough: replies are looked up by drainEvents on this same
    // thread, which cannot run in between.
    m_pending.insert(id, pending);
    const Reply reply = co_await pending.reply.wait();
    co_return reply;
}

// Sent with id 0 and not waited for: a refusal goes unnoticed. libmpv copies the value during the
// call, so a local buffer is enough.
void MpvMediaPlayer::setProperty(const char* name, const QString& value)
{
    if (!m_handle || m_disposed)
        return;
    QByteArray bytes = value.toUtf8();
    char* text = bytes.data();
    MpvLibrary::api().set_property_async(m_handle, 0, name, MPV_FORMAT_STRING, &text);
}

QString MpvMediaPlayer::readStringProperty(const char* name) const
{
    if (!m_handle || m_disposed)
        return {};
    const MpvApi& api = MpvLibrary::api();
    char* text = nullptr;
    if (api.get_property(m_handle, name, MPV_FORMAT_STRING, &text) < 0 || !text)
        return {};
    const QString value = QString::fromUtf8(text);
    // The text was allocated by libmpv and has to go back through its own free, after the copy
    // above.
    api.free(text);
    return value;
}

void MpvMediaPlayer::setFlag(const char* name, bool value)
{
    if (!m_handle || m_disposed)
        return;
    // MPV_FORMAT_FLAG reads an int, so the address of a bool would be too small.
    int flag = value ? 1 : 0;
    MpvLibrary::api().set_property_async(m_handle, 0, name, MPV_FORMAT_FLAG, &flag);
}

void MpvMediaPlayer::setDouble(const char* name, double value)
{
    if (!m_handle || m_disposed)
        return;
    MpvLibrary::api().set_property_async(m_handle, 0, name, MPV_FORMAT_DOUBLE, &value);
}

// Finishes when libmpv has accepted the loadfile command, not when the media plays; a failure
// after that arrives through reportError in loadEnded. Throws when there is no core or the command
// is refused. The arguments are taken by value because they must outlive the waits.
QCoro::Task<> MpvMediaPlayer::open(QString url, MediaHeaders headers)
{
    if (m_disposed)
        co_return;
    QPointer<MpvMediaPlayer> self(this);
    const bool ready = co_await ensureCore();
    if (!self || m_disposed)
        co_return;
    if (!ready)
        throw std::runtime_error("the media player could not be started");
    if (m_output == Output::video && !ensureRenderContext())
        qDebug().noquote() << "The media opens without a picture: no video view draws it.";

    // The headers of every request of this load.
    QString userAgent;
    QList<QByteArray> fields;
    for (const auto& [name, value] : headers) {
        if (name.compare("User-Agent", Qt::CaseInsensitive) == 0)
            userAgent = QString::fromUtf8(value);
        else
            fields << name + ": " + value;
    }
    // Both properties are set even when empty, or the headers of an earlier open would stay in
    // force.
    setProperty("user-agent", userAgent);
    StringArrayNode fieldNode(fields);
    MpvLibrary::api().set_property_async(m_handle, 0, "http-header-fields", MPV_FORMAT_NODE, fieldNode.node());
    // Pause belongs to the core and outlives a load; without this, media opened after a pause
    // would start paused.
    setFlag("pause", false);

    // A new load: nothing of the one it replaces counts any more.
    reportPlaying(false);
    resetLoadMirrors();
    // From here on, replies to requests of earlier loads no longer match and cannot touch the new
    // state.
    ++m_loadSerial;
    // Unnamed until the reply comes; start and end events that arrive earlier are set aside for
    // nameLoad.
    m_loadEntry = -1;
    m_loadStarted = false;
    m_loadEnded = false;
    m_fileLoaded = false;
    m_startedEntries.clear();
    m_endedEntries.clear();

    // The address is one argument of the command, never parsed as a command line.
    StringArrayNode command({QByteArray("loadfile"), url.toUtf8(), QByteArray("replace")});
    const Reply reply = co_await send(command.node(), RequestKind::loadfile);
    // Disposal during the wait ends the open without an exception.
    if (!self || m_disposed || reply.error == kDisposedError)
        co_return;
    if (reply.error < 0)
        throw std::runtime_error(std::string("the media could not be opened: ")
                                 + MpvLibrary::api().error_string(reply.error));
}

QCoro::Task<> MpvMediaPlayer::play()
{
    setFlag("pause", false);
    co_return;
}

QCoro::Task<> MpvMediaPlayer::pause()
{
    setFlag("pause", true);
    co_return;
}

// Sends the target in seconds with three decimals: 90500 ms becomes "90.500". A seek that libmpv
// refuses is ignored, and the task still completes.
QCoro::Task<> MpvMediaPlayer::seek(qint64 positionMs)
{
    if (!m_handle || m_disposed)
        co_return;
    StringArrayNode command({QByteArray("seek"), QByteArray::number(double(positionMs) / 1000.0, 'f', 3),
                             QByteArray("absolute")});
    const Reply reply = co_await send(command.node(), RequestKind::command);
    Q_UNUSED(reply);
}

void MpvMediaPlayer::selectAudioTrack(const QString& id)
{
    setProperty("aid", id);
}

void MpvMediaPlayer::selectSubtitleTrack(const QString& id)
{
    setProperty("sid", id);
}

void MpvMediaPlayer::setVolume(double percent)
{
    m_volume = percent;
    setDouble("volume", percent);
}

void MpvMediaPlayer::setSpeed(double rate)
{
    m_speed = rate;
    setDouble("speed", rate);
}

void MpvMediaPlayer::setStringProperty(const QString& name, const QString& value)
{
    // Only the two delays are let through; other names are dropped silently and not stored.
    if (name != QLatin1String("sub-delay") && name != QLatin1String("audio-delay"))
        return;
    m_stringProperties.insert(name, value);
    setProperty(name.toUtf8().constData(), value);
}

// ---- events ----------------------------------------------------------------

void MpvMediaPlayer::wakeup(void* self)
{
    // libmpv's thread: only a call posted to the UI thread. The callback is
    // taken away before the player goes, so `self` is alive here.
    auto* player = static_cast<MpvMediaPlayer*>(self);
    // Many wakeups before the next drain post a single call.
    if (!player->m_wakePosted.exchange(true))
        QMetaObject::invokeMethod(player, &MpvMediaPlayer::drainEvents, Qt::QueuedConnection);
}

void MpvMediaPlayer::drainEvents()
{
    // Cleared before the queue is read. Cleared afterwards, an event that came between the last
    // read and the clearing would post no call and lie unseen until the next wakeup.
    m_wakePosted = false;
    if (m_draining) {
        // A slot ran an event loop of its own: drain again once it is done.
        QTimer::singleShot(0, this, &MpvMediaPlayer::drainEvents);
        // Draining here would overwrite the event the outer call is still handling, as it is valid
        // only until the next wait_event.
        return;
    }
    if (!m_handle || m_disposed)
        return;
    QPointer<MpvMediaPlayer> self(this);
    m_draining = true;
    const MpvApi& api = MpvLibrary::api();
    // Checked again after each event, because a listener may dispose or delete the player.
    while (self && m_handle && !m_disposed) {
        // With a timeout of 0 this returns at once, giving MPV_EVENT_NONE when the queue is empty.
        const mpv_event* event = api.wait_event(m_handle, 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
    if (!self)
        return; // destroyed by a listener: its destructor ends the core later
    m_draining = false;
    if (m_destroyAfterDrain) {
        m_destroyAfterDrain = false;
        destroyCore();
    }
}

void MpvMediaPlayer::handleEvent(const mpv_event& event)
{
    switch (event.event_id) {
    case MPV_EVENT_START_FILE:
        loadStarted(static_cast<const mpv_event_start_file*>(event.data)->playlist_entry_id);
        break;
    case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event.data);
        loadEnded(end->playlist_entry_id, end->reason, end->error);
        break;
    }
    case MPV_EVENT_FILE_LOADED:
        // This event carries no entry id, so the load state decides: between a new open and its
        // start, it is taken for the replaced file's and dropped.
        if (loadIsCurrent()) {
            m_fileLoaded = true;
            updatePlaying();
            for (int i = 0; i < kObservedCount; ++i)
                if (kObserved[i].perLoad)
                    readAfresh(i);
        }
        break;
    case MPV_EVENT_PROPERTY_CHANGE:
        // Checked before use, because the id becomes an index into kObserved.
        if (event.reply_userdata >= 1 && event.reply_userdata <= quint64(kObservedCount))
            handleProperty(int(event.reply_userdata - 1), *static_cast<const mpv_event_property*>(event.data));
        break;
    case MPV_EVENT_COMMAND_REPLY:
    case MPV_EVENT_GET_PROPERTY_REPLY:
        handleReply(event);
        break;
    case MPV_EVENT_SHUTDOWN:
        // The core is going away by itself: this player cannot play any more.
        m_coreFailed = true;
        if (m_handle)
            MpvLibrary::api().set_wakeup_callback(m_handle, nullptr, nullptr);
        if (m_view)
            m_view->releaseRenderContext();
        // This event still belongs to the core, which therefore ends after the drain. With
        // m_coreFailed set, a later open throws instead of making a new core.
        m_destroyAfterDrain = true;
        reportPlaying(false);
        break;
    default:
        break;
    }
}

void MpvMediaPlayer::handleReply(const mpv_event& event)
{
    const auto it = m_pending.find(event.reply_userdata);
    if (it == m_pending.end())
        return;
    // Copied out and erased before anything is reported or completed, so listeners and waiters may
    // send new requests. The local copy can be completed even if a listener deletes the player.
    Pending pending = it.value();
    m_pending.erase(it);
    Reply reply{event.error, -1};
    if (pending.kind == RequestKind::loadfile && event.error >= 0) {
        const mpv_node& result = static_cast<const mpv_event_command*>(event.data)->result;
        const mpv_node* entry = mapValue(result, "playlist_entry_id");
        reply.entryId = entry && entry->format == MPV_FORMAT_INT64 ? entry->u.int64 : kNextEntry;
        // With two opens in quick succession, the first reply carries serial 1 while m_loadSerial
        // is 2; it must not name the second load.
        if (pending.loadSerial == m_loadSerial)
            nameLoad(reply.entryId);
    } else if (pending.kind == RequestKind::propertyRead && event.error >= 0
               && pending.loadSerial == m_loadSerial && loadIsCurrent()) {
        // A fresh read takes the same path as a change event, and is dropped when its load has
        // been replaced or has ended.
        handleProperty(pending.property, *static_cast<const mpv_event_property*>(event.data));
    }
    // Comes after nameLoad, so the waiting open resumes with its load already named.
    pending.reply.complete(reply);
}

void MpvMediaPlayer::readAfresh(int property)
{
    if (!m_handle || m_disposed)
        return;
    const quint64 id = m_nextRequest++;
    // A refused read is skipped; the property then keeps its reset value until libmpv reports a
    // change.
    if (MpvLibrary::api().get_property_async(m_handle, id, kObserved[property].name, kObserved[property].format) < 0)
        return;
    m_pending.insert(id, Pending{RequestKind::propertyRead, m_loadSerial, property, SharedResult<Reply>::pending()});
}

// Gives the load its entry and catches up on events that came before the name. If entry 7 is named
// and its end is already stored, loadEnded runs at once with the stored reason and error; stored
// events of other entries are discarded.
void MpvMediaPlayer::nameLoad(qint64 entryId)
{
    m_loadEntry = entryId;
    if (entryId == kNextEntry)
        return;
    // An entry that has ended must have started, even if its start was not stored.
    const bool started = m_startedEntries.contains(entryId) || m_endedEntries.contains(entryId);
    const auto ended = m_endedEntries.constFind(entryId);
    const bool hasEnded = ended != m_endedEntries.constEnd();
    // Copied because clearing the hash below invalidates the iterator.
    const QPair<int, int> end = hasEnded ? ended.value() : QPair<int, int>();
    m_startedEntries.clear();
    m_endedEntries.clear();
    if (started)
        m_loadStarted = true;
    if (hasEnded)
        loadEnded(entryId, end.first, end.second);
}

void MpvMediaPlayer::loadStarted(qint64 entryId)
{
    // The reply named no entry, so this start gives the load its number.
    if (m_loadEntry == kNextEntry)
        m_loadEntry = entryId;
    if (entryId == m_loadEntry) {
        m_loadStarted = true;
        updatePlaying();
    } else if (m_loadEntry == -1) {
        m_startedEntries.insert(entryId);
    }
}

void MpvMediaPlayer::loadEnded(qint64 entryId, int reason, int error)
{
    // Whose end this is cannot be told yet, so it is kept with its reason and error.
    if (m_loadEntry == -1) {
        m_endedEntries.insert(entryId, {reason, error});
        return;
    }
    // Drops the end of a replaced entry and a second end of the same one. While m_loadEntry is
    // kNextEntry no entry matches, so the old file's end is dropped then too.
    if (entryId != m_loadEntry || m_loadEnded)
        return;
    m_loadStarted = true;
    m_loadEnded = true;
    updatePlaying();
    // Other reasons, such as a stop or a replacement, are no outcome to report. With keep-open, a
    // file played to its end stays open and shows this through "eof-reached".
    if (reason == MPV_END_FILE_REASON_ERROR)
        reportError(QString::fromUtf8(MpvLibrary::api().error_string(error)));
    else if (reason == MPV_END_FILE_REASON_EOF)
        reportCompleted(true);
}

// Derives the playing state afresh from the load, the loaded file and the pause flag, so it has to
// be called after one of them changes.
void MpvMediaPlayer::updatePlaying()
{
    reportPlaying(loadIsCurrent() && m_fileLoaded && !m_paused);
}

void MpvMediaPlayer::handleProperty(int property, const mpv_event_property& value)
{
    // libmpv sends MPV_FORMAT_NONE when a property has no value at the moment, for example while
    // no file is open.
    const bool has = value.format != MPV_FORMAT_NONE && value.data;
    // Handled ahead of the load check: pause is not read afresh after a load, so a change dropped
    // between two loads would leave m_paused wrong.
    if (property == pauseFlag) {
        if (has && value.format == MPV_FORMAT_FLAG) {
            m_paused = *static_cast<const int*>(value.data) != 0;
            updatePlaying();
        }
        return;
    }
    if (!loadIsCurrent())
        return;
    // The format is tested before each cast; a value of another format counts as 0, false or empty
    // text.
    const double number = has && value.format == MPV_FORMAT_DOUBLE ? *static_cast<const double*>(value.data) : 0;
    const bool flag = has && value.format == MPV_FORMAT_FLAG && *static_cast<const int*>(value.data) != 0;
    const QString text = has && value.format == MPV_FORMAT_STRING
        ? QString::fromUtf8(*static_cast<char* const*>(value.data))
        : QString();
    switch (Property(property)) {
    case timePos:
        // Without a value the last position stays, instead of jumping to 0. Small negative times
        // are clamped: -0.02 s gives -20 ms and is reported as 0.
        if (has)
            reportPosition(qMax<qint64>(0, secondsToMs(number)));
        break;
    case duration:
        if (has)
            reportDuration(qMax<qint64>(0, secondsToMs(number)));
        break;
    case pausedForCache:
        reportBuffering(flag);
        break;
    case eofReached:
        // False is reported as well, which takes the completed state back after a seek away from
        // the end.
        reportCompleted(flag);
        break;
    case cacheTime:
        if (has)
            reportBuffer(qMax<qint64>(0, secondsToMs(number)));
        break;
    case trackList:
        if (has && value.format == MPV_FORMAT_NODE)
            reportTracks(readTracks(*static_cast<const mpv_node*>(value.data)));
        break;
    case aid:
        // Both choices are reported together though libmpv sends them apart, so the other one is
        // filled in from its last known value. A missing value counts as "no", no track.
        reportChosenTracks(has ? text : QStringLiteral("no"), subtitleTrackId());
        break;
    case sid:
        reportChosenTracks(audioTrackId(), has ? text : QStringLiteral("no"));
        break;
    case subText:
        // Empty text needs its own case, because split would turn it into one empty line.
        reportSubtitleLines(text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n')));
        break;
    case pauseFlag:
        break;
    }
}
