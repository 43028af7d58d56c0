#pragma once
// What the player shows when playback stopped: the error icon, the title
// line, the error text in its own direction, the error code and the actions
// (another link with two sources or more, try again, back).
#include <QWidget>
#include <functional>

class PlayerController;
class TextView;

struct PlayerErrorActions
{
    std::function<void()> tryNextSource;
    std::function<void()> retry;
    std::function<void()> back;
};

class PlayerErrorView : public QWidget
{
    Q_OBJECT
public:
    PlayerErrorView(PlayerErrorActions actions, QWidget* parent = nullptr);

    void refresh(const PlayerController& controller);
    QString errorText() const;
    Qt::LayoutDirection errorDirection() const;
    bool offersOtherLink() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QWidget* m_column;
    TextView* m_error;
    QWidget* m_otherLink;
};
