#pragma once
// The main tabs of the home shell, their labels, the app-wide tab request and
// the scroll controller that the shell gives every tab page.
#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <optional>

class QAbstractScrollArea;
class AnimationClock;

// In declaration order: the order is the tab's index and the order in which
// the shell lays out its pages.
enum class Tab { home, series, films, newHot, myList, search };

inline constexpr std::array<Tab, 6> kAllTabs = {Tab::home, Tab::series, Tab::films,
                                                 Tab::newHot, Tab::myList, Tab::search};
// The five content tabs of the navigation bars; search has a button of its own.
inline constexpr std::array<Tab, 5> kContentTabs = {Tab::home, Tab::series, Tab::films,
                                                     Tab::newHot, Tab::myList};

constexpr int tabIndex(Tab tab) { return int(tab); }
// The tab's label as every navigation control shows it.
QString tabLabel(Tab tab);
// "Tab." followed by the value's name.
QString tabName(Tab tab);
// The position of `tab` among the five content tabs, -1 for search or none.
int contentTabIndex(std::optional<Tab> tab);

// The app-wide request for a main tab. Any view may set it (the title page's
// top bar does, then pops back to the shell); the shell consumes it.
class RequestedTab : public QObject
{
    Q_OBJECT
public:
    static RequestedTab& instance();

    std::optional<Tab> value() const { return m_value; }
    // Notifies on every set, also when the value is the same.
    void set(std::optional<Tab> tab);

Q_SIGNALS:
    void changed();

private:
    RequestedTab() = default;
    std::optional<Tab> m_value;
};

// The app-wide notifier: `requestedTab().set(Tab::search)`.
RequestedTab& requestedTab();

// A tab's scroll position. The page attaches its main vertical scroll view;
// the shell and the top bars read the offset, follow its changes and scroll
// the view back to the top. The offset lives in the attached view, so it is
// kept for as long as the page is.
class ScrollController : public QObject
{
    Q_OBJECT
public:
    explicit ScrollController(QObject* parent = nullptr);
    ~ScrollController() override;

    // Attaches the page's main vertical scroll view (one at a time; a second
    // attach replaces the first).
    void attach(QAbstractScrollArea* view);
    void detach(QAbstractScrollArea* view);
    bool hasClients() const { return !m_view.isNull(); }
    QAbstractScrollArea* scrollView() const { return m_view; }

    // The vertical offset of the attached view, 0 when none is attached.
    qreal offset() const;
    void jumpTo(qreal offset);
    // Animates the attached view to `offset`; does nothing when none is attached.
    void animateTo(qreal offset, int durationMs, const QEasingCurve& curve);
    bool isAnimating() const;

Q_SIGNALS:
    void offsetChanged(qreal offset);
    void attachmentChanged();

private:
    void stopAnimation();

    QPointer<QAbstractScrollArea> m_view;
    QMetaObject::Connection m_valueConnection;
    QMetaObject::Connection m_destroyedConnection;
    AnimationClock* m_animation = nullptr;
    qreal m_from = 0;
    qreal m_to = 0;
    QEasingCurve m_curve;
};
