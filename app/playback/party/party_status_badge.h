#pragma once
// The room's connection badge: a pill tinted with the status colour at 14 %,
// a 6 px dot and the status text in that colour.
#include "core/models/party_snapshot.h"
#include "kit/text/text_block.h"

#include <QWidget>

// The badge's text and colour for a status.
struct PartyStatusLook
{
    QString text;
    QColor color;
};
PartyStatusLook partyStatusLook(PartyConnection status);

class PartyStatusBadge : public QWidget
{
    Q_OBJECT
public:
    explicit PartyStatusBadge(QWidget* parent = nullptr);
    void setStatus(PartyConnection status);
    PartyConnection status() const { return m_status; }
    QString text() const { return m_text.text(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PartyConnection m_status = PartyConnection::connecting;
    QColor m_color;
    TextBlock m_text;
};
