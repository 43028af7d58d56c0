#pragma once
// The page of the main tab "my list": the viewer's four shelves (my list,
// watch later, liked, history) behind a row of chips with their counts, and
// the pill to the playlists. It follows the app state: my list, progress and
// the session change the shelf shown in place.
#include "core/chrome/title_list_page.h"

#include <QHash>
#include <QPointer>
#include <functional>
#include <vector>

class ChoiceChipRowBase;
class HistoryList;
class PageHeadline;
class PagedTitleGrid;
class PillButton;
class StaggeredGrid;
class QVBoxLayout;

class LibraryPage : public TitleListPage
{
    Q_OBJECT
public:
    enum class Shelf { myList, watchLater, liked, history };

    struct ShelfInfo
    {
        Shelf shelf;
        QString label;
        QString icon;
        QString subtitle;
    };
    // The shelves in the order of the chips.
    static const std::vector<ShelfInfo>& shelves();
    // The reaction kind a reaction shelf lists ("bookmark", "like"); "" for the others.
    static QString reactionKindOf(Shelf shelf);

    static constexpr int kChipGap = 16;
    static constexpr int kContentGap = 24;
    static constexpr int kEndGap = 120;

    // `onDiscover` switches the shell to its home tab.
    LibraryPage(ScrollController* controller, std::function<void()> onDiscover, QWidget* parent = nullptr);

    Shelf shelf() const { return m_shelf; }
    void chooseShelf(Shelf shelf);
    // The count shown on a shelf's chip, none when it shows none.
    std::optional<int> chipCount(Shelf shelf) const;
    // The last total the service reported for a reaction kind.
    const QHash<QString, int>& storedTotals() const { return m_totals; }

    // The shelf's content as shown now: one of these is set.
    QWidget* content() const { return m_content; }
    StaggeredGrid* myListGrid() const;
    PagedTitleGrid* reactionGrid() const;
    HistoryList* historyList() const;
    ChoiceChipRowBase* chips() const { return m_chips; }
    PillButton* playlistsPill() const { return m_playlists; }

    // Asks to clear the whole history, then clears it when confirmed.
    void askToClearHistory();

protected:
    void refresh() override;
    StateAreas watchedAreas() const override
    {
        return StateAreas(StateArea::library) | StateArea::progress | StateArea::account;
    }
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildBody();
    void updateChips();
    void updateContent();
    QString contentKey() const;
    QWidget* buildContent();
    QWidget* buildMyList();
    QWidget* buildReactionGrid(const QString& kind);
    QWidget* buildHistory();
    QWidget* signInPrompt();
    QWidget* discoverEmpty(const QString& icon, const QString& title, const QString& body);
    QWidget* padded(QWidget* child);
    void applyGridMetrics();
    // The page gutter of the window's class, on the top part and the padded content.
    void applyGutter();
    void noteTotal(const QString& kind, int total);

    std::function<void()> m_onDiscover;
    Shelf m_shelf = Shelf::myList;
    QHash<QString, int> m_totals;
    quint64 m_totalsEpoch = 0;

    QWidget* m_body = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    QVBoxLayout* m_topLayout = nullptr;
    QPointer<QVBoxLayout> m_paddedLayout;
    PageHeadline* m_headline = nullptr;
    ChoiceChipRowBase* m_chips = nullptr;
    PillButton* m_playlists = nullptr;
    QWidget* m_content = nullptr; // owned by the body
    QString m_contentKey;
    QPointer<StaggeredGrid> m_myListGrid;
    QPointer<PagedTitleGrid> m_reactionGrid;
    QPointer<HistoryList> m_history;
};
