#pragma once
// Small parts shared by the section and banner rows and the items editor:
// the active chip and the numbered position badge.
#include "core/base/json.h"

#include <QWidget>

class StatusChip;

// "فعال" (success) when the record's is_active is exactly true, else
// "پنهان" (warning, hidden eye).
StatusChip* activeChip(const Json& record);

// A 36 × 36 square (radius 11) filled with white at 6 %, bordered with white
// at 12 %, the number centred in Persian digits (15, weight 900).
class PositionBadge : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSize = 36;
    explicit PositionBadge(int number, QWidget* parent = nullptr);
    int number() const { return m_number; }
    QString text() const;
    QSize sizeHint() const override { return QSize(kSize, kSize); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_number;
};
