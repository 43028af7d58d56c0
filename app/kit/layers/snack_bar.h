#pragma once
// Short floating messages at the bottom of the window. One snack bar is on
// screen at a time: a new one sends the current one out with its exit
// animation and follows it; each stays 2.4 s and then leaves by itself.
#include "kit/paint/icon.h"

#include <QPointer>
#include <QWidget>
#include <deque>

class AnimationClock;
class Navigator;
class TextView;

// Shows `message` (and `icon`, when given) in a snack bar of the window that
// holds `context`; returns at once. Without a snack-bar host in reach (no
// navigator) the message is dropped.
void showAppSnackBar(QWidget* context, const QString& message, const Icon& icon = Icon());

// The width of a snack bar in a window `windowWidth` wide: 32 less, within 0 .. 380.
qreal snackBarWidth(qreal windowWidth);

class SnackBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kMaxWidth = 380;
    static constexpr int kBottomMargin = 10;
    static constexpr int kIconSize = 20;
    static constexpr int kIconGap = 10;

    SnackBar(const QString& message, const Icon& icon, QWidget* parent = nullptr);

    QString message() const { return m_message; }
    const Icon& icon() const { return m_icon; }
    TextView* textView() const { return m_text; }

    // Opacity of the entrance and the exit (0..1).
    void setVisibility(qreal v);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_message;
    Icon m_icon;
    TextView* m_text;
};

// The snack bars of one navigator's window: the one on screen and those
// waiting for it to leave.
class SnackBarHost : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTransitionMs = 250;

    explicit SnackBarHost(Navigator* navigator);

    // The host of the root navigator of `context`'s window, created on first use;
    // nullptr when there is no navigator.
    static SnackBarHost* of(QWidget* context);

    void show(const QString& message, const Icon& icon);

    SnackBar* current() const { return m_current; }
    int pendingCount() const { return int(m_pending.size()); }
    bool isLeaving() const { return m_leaving; }

    // How long a snack bar stays (2.4 s) and its transitions last; tests shorten them.
    int displayMs = 2400;
    int transitionMs = kTransitionMs;

Q_SIGNALS:
    void currentChanged(SnackBar* current);

private:
    struct Pending
    {
        QString message;
        Icon icon;
    };
    void showNext();
    void dismissCurrent();
    QRect placeCurrent(const QRect& area) const;

    QPointer<Navigator> m_navigator;
    QPointer<SnackBar> m_current;
    QPointer<AnimationClock> m_clock;   // in (0 to 1) and out (back to 0)
    std::deque<Pending> m_pending;
    bool m_leaving = false;
};
