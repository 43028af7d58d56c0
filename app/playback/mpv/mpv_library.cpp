#include "playback/mpv/mpv_library.h"
#include "core/base/shared_result.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QThread>
#include <clocale>
#include <dlfcn.h>
#include <memory>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/stat.h>

namespace {
const QStringList kLibraryNames{QStringLiteral("libmpv.so.2"), QStringLiteral("libmpv.so.1"),
                                QStringLiteral("libmpv.so")};

// What a load found; made on the worker thread, read on the UI thread once
// the worker has been joined.
struct LoadOutcome
{
    bool ok = false;
    MpvApi api;
    QString error;
};

template <typename F>
bool resolve(void* lib, const char* name, F& slot)
{
    slot = reinterpret_cast<F>(dlsym(lib, name));
    return slot != nullptr;
}

// The node commands and the render API, which the player and its video output use.
bool resolveNodeAndRenderApi(void* lib, MpvApi& api)
{
    return resolve(lib, "mpv_command_node_async", api.command_node_async)
        && resolve(lib, "mpv_set_property_async", api.set_property_async)
        && resolve(lib, "mpv_get_property_async", api.get_property_async)
        && resolve(lib, "mpv_free_node_contents", api.free_node_contents)
        && resolve(lib, "mpv_render_context_create", api.render_context_create)
        && resolve(lib, "mpv_render_context_set_update_callback", api.render_context_set_update_callback)
        && resolve(lib, "mpv_render_context_update", api.render_context_update)
        && resolve(lib, "mpv_render_context_render", api.render_context_render)
        && resolve(lib, "mpv_render_context_report_swap", api.render_context_report_swap)
        && resolve(lib, "mpv_render_context_free", api.render_context_free);
}

// The load itself: touches nothing but its own result, so any thread may run it.
LoadOutcome loadLibrary(const QStringList& names)
{
    LoadOutcome out;
    void* lib = nullptr;
    QString failure;
    for (const QString& name : names) {
        lib = dlopen(QFile::encodeName(name).constData(), RTLD_NOW | RTLD_LOCAL);
        if (lib)
            break;
        if (const char* reason = dlerror())
            failure = QString::fromLocal8Bit(reason);
    }
    if (!lib) {
        out.error = QStringLiteral("The media player library (libmpv) could not be loaded: %1").arg(failure);
        return out;
    }
    MpvApi& a = out.api;
    out.ok = resolve(lib, "mpv_client_api_version", a.client_api_version) && resolve(lib, "mpv_create", a.create)
        && resolve(lib, "mpv_initialize", a.initialize) && resolve(lib, "mpv_terminate_destroy", a.terminate_destroy)
        && resolve(lib, "mpv_set_option_string", a.set_option_string)
        && resolve(lib, "mpv_set_property", a.set_property)
        && resolve(lib, "mpv_set_property_string", a.set_property_string)
        && resolve(lib, "mpv_get_property", a.get_property)
        && resolve(lib, "mpv_observe_property", a.observe_property) && resolve(lib, "mpv_command", a.command)
        && resolve(lib, "mpv_command_async", a.command_async) && resolve(lib, "mpv_wait_event", a.wait_event)
        && resolve(lib, "mpv_set_wakeup_callback", a.set_wakeup_callback) && resolve(lib, "mpv_free", a.free)
        && resolve(lib, "mpv_error_string", a.error_string)
        && resolve(lib, "mpv_request_log_messages", a.request_log_messages) && resolveNodeAndRenderApi(lib, a);
    if (!out.ok) {
        out.api = MpvApi{};
        out.error = QStringLiteral("The media player library (libmpv) is missing functions this program needs.");
    }
    return out;
}

bool isFile(const QByteArray& path)
{
    struct stat st;
    return ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// Whether `name` lies where the dynamic loader looks for a library: the
// folders of LD_LIBRARY_PATH, the paths its cache (/etc/ld.so.cache) lists
// for that name, and the system's own library folders.
bool foundByLoader(const QByteArray& name)
{
    if (name.contains('/'))
        return isFile(name);
    for (const QByteArray& dir : qgetenv("LD_LIBRARY_PATH").split(':'))
        if (!dir.isEmpty() && isFile(dir + '/' + name))
            return true;
    QFile cache(QStringLiteral("/etc/ld.so.cache"));
    if (cache.open(QIODevice::ReadOnly)) {
        // Its string table holds every library's full path, each ended by a zero byte.
        const QByteArray data = cache.readAll();
        const QByteArray tail = '/' + name + '\0';
        for (qsizetype at = data.indexOf(tail); at >= 0; at = data.indexOf(tail, at + 1)) {
            const qsizetype start = data.lastIndexOf('\0', at) + 1;
            const QByteArray path = data.mid(start, at + tail.size() - 1 - start);
            if (path.startsWith('/') && isFile(path))
                return true;
        }
    }
    QList<QByteArray> folders;
    // The folder of the C library is the system's own (multiarch) library folder.
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&dlopen), &info) && info.dli_fname) {
        const QByteArray libc(info.dli_fname);
        folders << libc.left(libc.lastIndexOf('/'));
    }
    folders << "/lib64" << "/usr/lib64" << "/lib" << "/usr/lib";
    for (const QByteArray& dir : folders)
        if (!dir.isEmpty() && isFile(dir + '/' + name))
            return true;
    return false;
}

struct LoaderState
{
    enum class Phase { idle, loading, settled };
    QStringList names = kLibraryNames;
    Phase phase = Phase::idle;
    std::unique_ptr<QThread> worker;
    LoadOutcome pending; // the worker's result
    bool loaded = false;
    QString error;
    MpvApi api;
    SharedResult<bool> settledResult = SharedResult<bool>::pending();

    ~LoaderState()
    {
        // A program that ends while the load runs waits for it to finish.
        if (worker)
            worker->wait();
    }
};

LoaderState& loader()
{
    static LoaderState state;
    return state;
}

// Back on the UI thread: keeps the outcome and prepares what libmpv needs.
void settle(LoadOutcome outcome)
{
    LoaderState& s = loader();
    s.loaded = outcome.ok;
    s.api = outcome.api;
    s.error = outcome.error;
    if (s.loaded)
        std::setlocale(LC_NUMERIC, "C"); // libmpv parses numbers with the C locale
    else
        qDebug().noquote() << s.error;
    s.phase = LoaderState::Phase::settled;
    s.settledResult.complete(s.loaded);
}

void joinWorker()
{
    LoaderState& s = loader();
    if (s.phase != LoaderState::Phase::loading || !s.worker)
        return;
    s.worker->wait();
    // The worker may be the one delivering this call: deleted once it returns.
    s.worker.release()->deleteLater();
    settle(std::move(s.pending));
}
} // namespace

QStringList MpvLibrary::libraryNames() { return loader().names; }

void MpvLibrary::setLibraryNamesForTest(const QStringList& names)
{
    loader().names = names.isEmpty() ? kLibraryNames : names;
}

void MpvLibrary::resetForTest()
{
    joinWorker();
    LoaderState& s = loader();
    s.phase = LoaderState::Phase::idle;
    s.loaded = false;
    s.error.clear();
    s.api = MpvApi{};
    s.settledResult = SharedResult<bool>::pending();
}

bool MpvLibrary::isInstalled()
{
    LoaderState& s = loader();
    for (const QString& name : s.names)
        if (foundByLoader(QFile::encodeName(name)))
            return true;
    s.error = QStringLiteral("The media player library (libmpv) is not installed: none of %1 lies where the "
                             "dynamic loader looks for libraries.")
                  .arg(s.names.join(QStringLiteral(", ")));
    qDebug().noquote() << s.error;
    return false;
}

SharedResult<bool> MpvLibrary::startLoad()
{
    LoaderState& s = loader();
    if (s.phase == LoaderState::Phase::idle) {
        s.phase = LoaderState::Phase::loading;
#ifdef __GLIBC__
        // Before libmpv's threads exist: the allocator gives every new thread
        // an arena of its own, up to eight per core, and keeps what each
        // arena once held. A player's decoder, demuxer and output threads,
        // new at every open, then left some 10-20 MiB behind per play and
        // close. Two arenas hold the program's memory as tightly as one
        // process should.
        mallopt(M_ARENA_MAX, 2);
#endif
        const QStringList names = s.names;
        LoadOutcome* result = &s.pending;
        s.worker.reset(QThread::create([names, result] { *result = loadLibrary(names); }));
        s.worker->setObjectName(QStringLiteral("libmpv loader"));
        // Delivered on the UI thread, where the worker object lives.
        QObject::connect(s.worker.get(), &QThread::finished, s.worker.get(), [] { joinWorker(); },
                         Qt::QueuedConnection);
        s.worker->start();
    }
    return s.settledResult;
}

bool MpvLibrary::isSettled() { return loader().phase == LoaderState::Phase::settled; }
bool MpvLibrary::isLoaded() { return loader().loaded; }
const QString& MpvLibrary::errorText() { return loader().error; }
const MpvApi& MpvLibrary::api() { return loader().api; }

mpv_handle* MpvLibrary::createCore()
{
    if (!isLoaded())
        return nullptr;
    const MpvApi& api = loader().api;
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* core = api.create();
    if (!core)
        return nullptr;
    api.set_option_string(core, "ytdl", "no");
    api.set_option_string(core, "load-scripts", "no");
    api.set_option_string(core, "config", "no");
    if (api.initialize(core) < 0) {
        api.terminate_destroy(core);
        return nullptr;
    }
    return core;
}
