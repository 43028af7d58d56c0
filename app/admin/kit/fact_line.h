#pragma once
// A small grey stadium pill with an icon and a text: one fact of a record.
#include "kit/paint/icon.h"

#include <QWidget>

class TextView;

class FactLine : public QWidget
{
    Q_OBJECT
public:
    FactLine(const Icon& icon, const QString& text, QWidget* parent = nullptr);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextView* m_text;
};
