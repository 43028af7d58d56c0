#pragma once
// The overlay's party icon: a groups icon, brand red while the party panel is
// open or the party has members, with a badge holding the member count.
#include <QWidget>

class PartyIcon : public QWidget
{
    Q_OBJECT
public:
    explicit PartyIcon(QWidget* parent = nullptr);

    void setState(int memberCount, bool panelOpen);
    int memberCount() const { return m_members; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_members = 0;
    bool m_open = false;
};
