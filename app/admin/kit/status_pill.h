#pragma once
// A status value as a pill: "running" pulses in the info colour, every other
// value is a chip in its status tone with its Persian label.
#include "core/base/json.h"

#include <QWidget>

class StatusPill : public QWidget
{
    Q_OBJECT
public:
    explicit StatusPill(const Json& status, QWidget* parent = nullptr);

    bool isPulsing() const { return m_pulsing; }
    QString label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_pulsing = false;
    QString m_label;
};
