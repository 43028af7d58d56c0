#pragma once
// A figure of the panel: an icon badge beside the number and its label. The
// number counts up from 0 over 900 ms when first shown; a new value moves
// from the number shown to the new one in the same time.
#include "kit/motion/animation.h"
#include "kit/paint/icon.h"

#include <QWidget>
#include <functional>

class HoverCard;
class TextView;

class StatCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCountMs = 900;

    StatCard(const QString& label, double value, const Icon& icon, const QColor& colour,
             std::function<void()> onTap = {}, QWidget* parent = nullptr);

    void setValue(double value);
    QString label() const { return m_label; }
    double value() const { return m_target; }
    // The number as shown now (rounded, Persian digits).
    QString shownText() const;
    double shownValue() const { return m_count.value(); }
    HoverCard* card() const { return m_card; }
    // Tests shorten the count.
    void setCountMs(int ms) { m_countMs = ms; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshNumber();
    void nameCard();

    double m_target;
    QString m_label;
    bool m_started = false;
    int m_countMs = kCountMs;
    Animated<double> m_count;
    HoverCard* m_card;
    TextView* m_number;
};
