#pragma once
// One playlist's page, opened with nothing but its id: the loader asks the
// service for the playlist and shows, with a 280 ms cross-fade between them,
// the error view, a skeleton while nothing is held yet, or the body (with a
// thin progress line over it while a reload runs).
#include "core/base/json.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

class AnimationClock;
class PageScaffold;
class PlaylistBody;
class PointerHold;
class ScrollController;

// What the page's loader holds.
class PlaylistPageLoader : public QObject
{
    Q_OBJECT
public:
    explicit PlaylistPageLoader(QString playlistId, QObject* parent = nullptr);

    // The load routine: the newest load's answer replaces the playlist (a
    // failure keeps it and holds the error).
    QCoro::Task<> load();
    void reload();

    const std::optional<Json>& playlist() const { return m_playlist; }
    bool isLoading() const { return m_loading; }
    const std::optional<QString>& error() const { return m_error; }
    int generation() const { return m_generation; }
    QString playlistId() const { return m_id; }

Q_SIGNALS:
    void changed();

private:
    QString m_id;
    std::optional<Json> m_playlist;
    bool m_loading = true;
    std::optional<QString> m_error;
    int m_generation = 0;
};

// Shows one view at a time; a change of kind cross-fades (the new view in
// with Cubic(0.2, 0, 0, 1), the old one out with Cubic(0.3, 0, 0.8, 0.15)).
class CrossFadeStack : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kFadeMs = 280;
    explicit CrossFadeStack(QWidget* parent = nullptr);

    // Replaces the view; fades when `fade` is set.
    void setView(QWidget* view, bool fade);
    // A line kept across the top above every view (owned).
    void setTopLine(QWidget* line, int height);
    QWidget* view() const { return m_view; }
    bool isFading() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeTopLine();
    QPointer<QWidget> m_view;
    QWidget* m_topLine = nullptr;
    int m_topLineHeight = 0;
    QWidget* m_outgoing;   // paints the old view's picture while it fades out
    AnimationClock* m_clock;
    QPixmap m_oldPicture;
};

class PlaylistPage : public QWidget
{
    Q_OBJECT
public:
    enum class Shown { skeleton, error, body };
    static constexpr qreal kMaxContentWidth = 1160;

    explicit PlaylistPage(QString playlistId, QWidget* parent = nullptr);

    PlaylistPageLoader* loader() const { return m_loader; }
    Shown shown() const { return m_shown; }
    QWidget* shownView() const;
    PlaylistBody* body() const;
    bool isOwned() const { return m_owned; }
    bool isProgressShown() const;
    PageScaffold* scaffold() const { return m_scaffold; }

protected:
    // Subscribes and starts the loads, once, when first shown inside the window's scope.
    void start();

private:
    void refresh();
    void buildScaffold(const QString& backdrop);

    PlaylistPageLoader* m_loader;
    ScrollController* m_scroll;
    PageScaffold* m_scaffold = nullptr;
    QString m_backdrop;
    QWidget* m_frame;   // what the scaffold holds: the stack and the progress line
    CrossFadeStack* m_stack;
    QWidget* m_progress;
    Shown m_shown = Shown::skeleton;
    bool m_owned = false;
    int m_builtGeneration = -1;
    std::optional<bool> m_builtOwned;
    size_t m_builtItems = 0;
    PointerHold* m_hold = nullptr; // titles removed under a resting pointer: clicks wait until it leaves
};
