#pragma once
// A grey note of a panel: 13 px text with 8 px of padding.
#include <QWidget>

class TextView;

class PanelNote : public QWidget
{
    Q_OBJECT
public:
    explicit PanelNote(const QString& text, QWidget* parent = nullptr);
    QString text() const;
    void setText(const QString& text);

private:
    TextView* m_text;
};
