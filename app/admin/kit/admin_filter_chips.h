#pragma once
// A wrap of filter chips, one per entry of an ordered value → label map; the
// selected one in the brand-red gradient, the others neutral.
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

class AdminFilterChip;

class AdminFilterChips : public QWidget
{
    Q_OBJECT
public:
    using Entries = std::vector<std::pair<QString, QString>>;
    AdminFilterChips(Entries entries, QString selected, std::function<void(const QString&)> onSelect,
                     QWidget* parent = nullptr);

    void setSelected(const QString& value);
    QString selected() const { return m_selected; }
    int count() const { return int(m_chips.size()); }
    QWidget* chipAt(int index) const;
    QString labelAt(int index) const;
    bool isSelectedAt(int index) const;
    // Taps the chip at `index` as the user would.
    void tapForTest(int index);

private:
    Entries m_entries;
    QString m_selected;
    std::function<void(const QString&)> m_onSelect;
    std::vector<AdminFilterChip*> m_chips;
};
