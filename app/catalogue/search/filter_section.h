#pragma once
// A group of the filters sheet: a card with an icon in the group's tint, a
// title, an optional badge at the end and an optional hint, then the content.
#include "kit/paint/icon.h"

#include <QColor>
#include <QWidget>

class QLabel;
class TextView;

class FilterSection : public QWidget
{
    Q_OBJECT
public:
    FilterSection(const Icon& icon, const QColor& tint, const QString& title, QWidget* content,
                  const QString& hint = QString(), QWidget* parent = nullptr);
    QString title() const { return m_title; }
    QWidget* content() const { return m_content; }
    // "" hides the badge.
    void setBadge(const QString& text);
    QString badge() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QColor m_tint;
    QWidget* m_content;
    QWidget* m_badgeBox;
    TextView* m_badge;
};
