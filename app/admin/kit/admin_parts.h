#pragma once
// The panel's page parts: the empty box, the section header and the dialog card.
#include "kit/layers/dialog_card.h"
#include "kit/paint/icon.h"

#include <QMargins>
#include <QWidget>
#include <vector>

class AdminEmptyState : public QWidget
{
    Q_OBJECT
public:
    AdminEmptyState(const QString& text, const Icon& icon, QWidget* parent = nullptr);
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

class AdminSectionHeader : public QWidget
{
    Q_OBJECT
public:
    AdminSectionHeader(const QString& title, std::vector<QWidget*> actions, const Icon& icon,
                       const QString& subtitle = QString(), const QMargins& padding = QMargins(),
                       QWidget* parent = nullptr);
};

// A dialog card of the panel, at most `maxWidth` wide and 88 % of the window high.
class AdminDialog : public DialogCard
{
    Q_OBJECT
public:
    AdminDialog(const QString& title, QWidget* body, std::vector<QWidget*> actions, const Icon& icon,
                const QColor& colour, qreal maxWidth, QWidget* parent = nullptr);
};
