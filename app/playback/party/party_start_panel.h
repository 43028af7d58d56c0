#pragma once
// The party panel without a party: what a party does, in three lines, and
// the button that starts one (or asks to sign in first).
#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>

class BusyPushButton;

class PartyStartPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kButtonHeight = 48;

    PartyStartPanel(bool signedIn, std::function<QCoro::Task<>()> start, QWidget* parent = nullptr);

    void setSignedIn(bool signedIn);
    void setStart(std::function<QCoro::Task<>()> start) { m_start = std::move(start); }
    bool isBusy() const { return m_busy; }
    BusyPushButton* startButton() const { return m_button; }
    // Sets busy, awaits the start action and clears busy while the view lives
    // (also when the action fails, whose error then passes on).
    QCoro::Task<> runStart();

private:
    void refresh();

    bool m_signedIn;
    bool m_busy = false;
    std::function<QCoro::Task<>()> m_start;
    BusyPushButton* m_button;
};
