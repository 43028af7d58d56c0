#pragma once
// A row of equal segments in a dark box: the current one on the brand
// gradient; a tap on any segment (the current one too) reports its value.
#include "kit/paint/icon.h"

#include <QList>
#include <QWidget>
#include <functional>

class Pressable;

struct SegmentOption
{
    QString value;
    QString label;
    Icon icon;
};

class FilterSegmentedChoice : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSegmentHeight = 40;

    FilterSegmentedChoice(QList<SegmentOption> options, const QString& current, std::function<void(const QString&)> onChange,
                          QWidget* parent = nullptr);
    const QString& current() const { return m_current; }
    void setCurrent(const QString& value);
    QList<Pressable*> segments() const { return m_segments; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<SegmentOption> m_options;
    QString m_current;
    QList<Pressable*> m_segments;
};
