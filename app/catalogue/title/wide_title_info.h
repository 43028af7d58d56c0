#pragma once
// The information under the header of wide windows: the meta line and the
// whole synopsis in the first column, the title's facts in the second (3 : 2).
#include "core/models/title.h"

#include <QWidget>

class QHBoxLayout;

class WideTitleInfo : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kColumnGap = 36;
    static const QString kNoSynopsisText;

    explicit WideTitleInfo(const Title& title, QWidget* parent = nullptr);
    // Shows another title; what it shows of the same one stays.
    void setTitle(const Title& title);

private:
    void build();

    Title m_title;
    QHBoxLayout* m_row;
};
