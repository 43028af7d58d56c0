#pragma once
// What lies behind the sign-in form: the page colour, then either the
// drifting poster wall (faded in once) under the dark shade, or, while the
// home feed has no usable poster, the animated loading backdrop.
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QRegion>
#include <QWidget>
#include <functional>

class AuthSidePanel;
class FadeSlideIn;
class LoadingBackdrop;

// The kit's shade overlay, drawn once per size and then laid down as a picture.
class SignInShade : public QWidget
{
    Q_OBJECT
public:
    explicit SignInShade(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_cache;
};

class SignInBackdrop : public QWidget
{
    Q_OBJECT
public:
    explicit SignInBackdrop(QWidget* parent = nullptr);

    // The poster addresses; an empty list shows the loading backdrop.
    void setPosters(const QStringList& posters);
    bool showsWall() const;
    // What the wall's frames leave alone (in this view's coordinates) and how
    // often the whole of it is repainted: see AuthSidePanel::setStillArea.
    void setStillArea(std::function<QRegion()> area, int refreshMs);
    AuthSidePanel* wall() const;
    FadeSlideIn* wallEntrance() const;
    LoadingBackdrop* loadingBackdrop() const;

    static constexpr int kWallFadeMs = 600;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QPointer<LoadingBackdrop> m_loading;
    QPointer<FadeSlideIn> m_entrance;
    QPointer<AuthSidePanel> m_wall;
    QPointer<SignInShade> m_shade;
    std::function<QRegion()> m_stillArea;
    int m_stillRefreshMs = 0;
};
