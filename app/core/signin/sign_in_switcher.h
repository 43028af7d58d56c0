#pragma once
// The two animated containers of the sign-in form. SignInSwitcher cross-fades
// from one content to the next when its key changes (the new one fading in
// while it rises from 6 % of its height, the old one fading out the other
// way) and resizes to the new content. SignInSizeBox shows at most one child
// and grows or shrinks to it; both follow their content's height as it changes.
#include "kit/motion/animation.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class SignInSwitcher : public QWidget
{
    Q_OBJECT
public:
    explicit SignInSwitcher(QWidget* parent = nullptr);

    // Shows `content` (owned) under `key`. The same key keeps the current
    // content (and deletes the given one); another key switches.
    void setContent(QWidget* content, const QString& key);
    QWidget* content() const { return m_content; }
    const QString& key() const { return m_key; }
    bool isSwitching() const { return m_switch->isRunning(); }

    void setDurationMs(int ms);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void contentChanged();
    int contentHeight(int width) const;
    void retarget(bool animate);
    void apply();

    QPointer<QWidget> m_content;
    QString m_key;
    QPixmap m_old;                // the previous content as it looked when it left
    AnimationClock* m_switch;
    Animated<qreal> m_height;
    int m_durationMs = Motion::hoverMs;
};

class SignInSizeBox : public QWidget
{
    Q_OBJECT
public:
    explicit SignInSizeBox(QWidget* parent = nullptr);

    // Shows `child` (owned; none hides); the previous one goes at once.
    void setChild(QWidget* child);
    QWidget* child() const { return m_child; }
    void setDurationMs(int ms) { m_durationMs = ms; }
    bool isAnimating() const { return m_height.isAnimating(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int childHeight(int width) const;
    void retarget(bool animate);
    void place();

    QPointer<QWidget> m_child;
    Animated<qreal> m_height;
    int m_durationMs = Motion::hoverMs;
};
