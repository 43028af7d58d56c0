#pragma once
// A column of full-width placeholder bars, each followed by 10 px of space.
#include <QWidget>

class SkeletonList : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kGap = 10;

    SkeletonList(int count, int barHeight, QWidget* parent = nullptr);

    int count() const { return m_count; }
    int barHeight() const { return m_barHeight; }

private:
    int m_count;
    int m_barHeight;
};
