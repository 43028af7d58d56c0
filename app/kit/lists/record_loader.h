#pragma once
// A view that loads one record and shows, in this order of precedence: the
// error view with "تلاش دوباره" after a failure, a skeleton until the first
// value arrives, or the screen built from the value (with a thin progress
// bar over its top edge while a reload runs).
#include "kit/lists/record_loader_state.h"

#include <QPointer>
#include <QWidget>
#include <any>
#include <functional>

class LinearProgress;
class QStackedLayout;

class RecordLoaderView : public QWidget
{
    Q_OBJECT
public:
    using ReloadCallback = std::function<void()>;

    enum class Showing { skeleton, content, error };

    RecordLoaderState* state() const { return m_state; }
    ReloadCallback reloadCallback() const;

    Showing showing() const { return m_showing; }
    // The builder's view of the latest value (kept under the error view).
    QWidget* content() const { return m_content; }
    QWidget* errorView() const { return m_errorView; }
    bool isProgressShown() const;

    static constexpr int kSkeletonBars = 5;
    static constexpr int kBarHeight = 74;
    static constexpr int kSkeletonPadding = 16;
    static constexpr qreal kProgressHeight = 2;

protected:
    using ErasedBuilder = std::function<QWidget*(const std::any& value, ReloadCallback reload)>;
    using ErasedUpdater = std::function<bool(QWidget* shown, const std::any& value)>;
    RecordLoaderView(RecordLoaderState::Loader loader, ErasedBuilder builder, QWidget* parent);
    void setErasedLoader(RecordLoaderState::Loader loader) { m_state->setLoader(std::move(loader)); }
    void setErasedUpdater(ErasedUpdater updater) { m_updater = std::move(updater); }

    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void showPart(Showing what);
    void placeProgress();

    RecordLoaderState* m_state;
    ErasedBuilder m_builder;
    ErasedUpdater m_updater;
    Showing m_showing = Showing::skeleton;
    QWidget* m_skeleton = nullptr;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_errorView;
    QString m_errorText;
    LinearProgress* m_progress = nullptr;
    QStackedLayout* m_stack = nullptr;
    int m_builtGeneration = -1;
};

// `RecordLoader<T>`: `loader` fetches the value (a JSON object, a tuple of
// them, a page of titles ...), `builder` makes the screen from it (or, with
// an updater, the shown screen takes a later value in place); the reload
// callback handed to the builder loads the whole record again.
template <typename T>
class RecordLoader : public RecordLoaderView
{
public:
    using Loader = std::function<QCoro::Task<T>()>;
    using Builder = std::function<QWidget*(const T& value, ReloadCallback reload)>;

    RecordLoader(Loader loader, Builder builder, QWidget* parent = nullptr)
        : RecordLoaderView(erase(std::move(loader)), eraseBuilder(std::move(builder)), parent)
    {
    }

    // Used from the next load on; what is shown stays.
    void setLoader(Loader loader) { setErasedLoader(erase(std::move(loader))); }

    // A later value first goes to `updater` with the view shown: when it
    // returns true, that view has taken the value in place (keeping its
    // widgets, entrances and scroll position); otherwise the builder makes a
    // new one.
    using Updater = std::function<bool(QWidget* shown, const T& value)>;
    void setUpdater(Updater updater)
    {
        setErasedUpdater([updater = std::move(updater)](QWidget* shown, const std::any& value) {
            const T* v = std::any_cast<T>(&value);
            return v && updater && updater(shown, *v);
        });
    }

    const T* value() const { return std::any_cast<T>(&state()->value()); }

private:
    static QCoro::Task<std::any> run(Loader loader)
    {
        co_return std::any(co_await loader());
    }
    static RecordLoaderState::Loader erase(Loader loader)
    {
        return [loader = std::move(loader)]() { return run(loader); };
    }
    static ErasedBuilder eraseBuilder(Builder builder)
    {
        return [builder = std::move(builder)](const std::any& value, ReloadCallback reload) -> QWidget* {
            const T* v = std::any_cast<T>(&value);
            return v && builder ? builder(*v, std::move(reload)) : nullptr;
        };
    }
};
