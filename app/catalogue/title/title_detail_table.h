#pragma once
// "درباره‌ی …": the title's facts in one column under a display heading, and
// its age rating with a note.
#include "core/models/title.h"
#include "kit/text/text_view.h"

#include <QWidget>

class QVBoxLayout;

// One fact as a paragraph: the label and ": " in grey, then the value,
// isolated so a Latin name keeps its own order inside the Persian line.
class LabeledFact : public TextView
{
    Q_OBJECT
public:
    LabeledFact(const QString& label, const QString& value, qreal fontSize, QWidget* parent = nullptr);

    // "label: ⁨value⁩" and the length of its grey part.
    static QString paragraph(const QString& label, const QString& value);
};

class TitleDetailTable : public QWidget
{
    Q_OBJECT
public:
    explicit TitleDetailTable(const Title& title, QWidget* parent = nullptr);

    // Shows another title (the same one again changes nothing).
    void setTitle(const Title& title);
    QString headingText() const;

private:
    void build();

    Title m_title;
    QVBoxLayout* m_column;
    TextView* m_heading = nullptr;
};
