#pragma once
// What the player shows while it connects or buffers: a back button in the
// top-left corner and, centred, the title's name, the episode line, a
// spinner and the status line.
#include <QWidget>
#include <functional>

class PlayerController;
class TextView;
class QVBoxLayout;

class PlayerLoadingView : public QWidget
{
    Q_OBJECT
public:
    PlayerLoadingView(std::function<void()> onBack, QWidget* parent = nullptr);

    void refresh(const PlayerController& controller);
    QString statusText() const;

    // "در حال باز کردن <source>…", or the preparing text without a source, unless the controller has a status.
    static QString statusLineOf(const PlayerController& controller);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QWidget* m_back;
    QWidget* m_column;
    QWidget* m_name = nullptr;
    QString m_nameKey;
    TextView* m_episode;
    TextView* m_status;
    QVBoxLayout* m_box;
};
