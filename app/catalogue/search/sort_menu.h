#pragma once
// The search page's sort menu: one 48 px item per sort key, the current one
// with a red check mark in its 26 px slot and a bold label. It opens below
// its button; a choice closes it with the key.
#include "kit/layers/popup_menu.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class SortMenuPanel : public MenuPanel
{
    Q_OBJECT
public:
    static constexpr int kMinWidth = 200;

    explicit SortMenuPanel(const QString& current, QWidget* parent = nullptr);
};

// Opens the menu under `anchor`; the chosen key, or none when it was closed without a choice.
QCoro::Task<std::optional<QString>> showSortMenu(QWidget* anchor, QString current);
