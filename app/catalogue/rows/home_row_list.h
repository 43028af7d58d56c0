#pragma once
// The browse page's rows: one view per composed row description, kept by a
// stable key across rebuilds, so that heading entrances, scroll positions,
// the carousel's page and the spotlight's title survive the rebuilds that
// every change of the app state causes. A row whose description did not
// change is left alone; a changed one takes its new data in place.
#include "catalogue/rows/home_rows.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

class QVBoxLayout;

// The stable key of a row: its view and its title (the genres-world row has one per page).
QString homeRowKey(const HomeRow& row);

class HomeRowList : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRowGap = 26;
    // Row i enters after min(i, 5) x 60 ms, rising 24 px over 600 ms.
    static constexpr int kEntranceStepMs = 60;
    static constexpr int kEntranceMaxIndex = 5;
    static constexpr qreal kEntranceRise = 24;
    static constexpr int kEntranceMs = 600;

    explicit HomeRowList(QWidget* parent = nullptr);

    // Reconciles the rows with `rows`, composed for a window `windowWidth` wide.
    void setRows(const QList<HomeRow>& rows, qreal windowWidth);

    int rowCount() const { return int(m_order.size()); }
    QStringList keys() const { return m_order; }
    QWidget* rowAt(int index) const;
    QWidget* rowFor(const QString& key) const { return m_rows.value(key); }
    // The gap between neighbouring rows.
    void setRowGap(int gap);
    int rowGap() const;
    // How many row views have been created since the list was made.
    int createdCount() const { return m_created; }

    // What a row's see-all opens (the page holding the list sets it): the
    // page of a row's title and query, over `context`.
    using SeeAllOpener = std::function<void(QWidget* context, const QString& title, const FilterMap& query)>;
    void setSeeAllOpener(SeeAllOpener opener) { m_seeAll = std::move(opener); }
    const SeeAllOpener& seeAllOpener() const { return m_seeAll; }

private:
    struct Kept
    {
        QPointer<QWidget> view;
        QPointer<QWidget> entry; // the entrance around the view
        QString fingerprint;
        int kind = -1;
    };
    QWidget* create(const HomeRow& row, qreal windowWidth);
    void update(QWidget* view, const HomeRow& row, qreal windowWidth);

    QVBoxLayout* m_column;
    QHash<QString, QWidget*> m_rows;
    QHash<QString, Kept> m_kept;
    QStringList m_order;
    int m_created = 0;
    SeeAllOpener m_seeAll;
};
