#pragma once
// The page of the main tab "new and hot": the service's five feeds behind a
// row of chips, each shown as a paged poster grid that starts afresh whenever
// another feed is chosen.
#include "core/chrome/title_list_page.h"

#include <QPointer>
#include <vector>

class ChoiceChipRowBase;
class PageHeadline;
class PagedTitleGrid;
class QVBoxLayout;

struct FeedInfo
{
    QString key;
    QString label;
    QString icon;
    QString subtitle;
};

class FeedsPage : public TitleListPage
{
    Q_OBJECT
public:
    static const QString kAiringEmptyTitle;
    static const QString kAiringEmptyBody;
    static constexpr int kChipGap = 16;
    static constexpr int kGridGap = 24;
    static constexpr int kEndGap = 100;

    explicit FeedsPage(ScrollController* controller, QWidget* parent = nullptr);

    // The feeds in the order of the chips.
    static const std::vector<FeedInfo>& feeds();

    QString currentKey() const { return m_key; }
    // Makes `key` current (a fresh grid from offset 0); the current key again does nothing.
    void chooseFeed(const QString& key);
    PagedTitleGrid* grid() const { return m_grid; }

protected:
    void refresh() override;
    StateAreas watchedAreas() const override { return {}; }
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildBody();
    void replaceGrid();

    QString m_key = QStringLiteral("latest");
    QWidget* m_body = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    PageHeadline* m_headline = nullptr;
    ChoiceChipRowBase* m_chips = nullptr;
    PagedTitleGrid* m_grid = nullptr; // owned by the body
};
