#pragma once
// The feedback pill of a running gesture: a rounded black pill at 60 %
// holding an icon (22 px), a bold 14-px text and, when given, a 90 x 5 px
// level bar (white track at 20 %, brand-red fill). It ignores the pointer.
#include <QWidget>

class GestureFeedback : public QWidget
{
    Q_OBJECT
public:
    explicit GestureFeedback(QWidget* parent = nullptr);

    void setContent(const QString& icon, const QString& text, double level);
    QString icon() const { return m_icon; }
    QString text() const { return m_text; }
    double level() const { return m_level; } // -1: none
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
    QString m_text;
    double m_level = -1;
};
