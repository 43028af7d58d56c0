#pragma once
// The head of the downloads screen over every download: the totals and the
// activity line beside a storage badge, the bulk pills ("توقف همه",
// "ادامه‌ی همه"), the parallel limit's menu, and the note. Updated in place.
#include "library/downloads_screen/download_row_texts.h"

#include <QWidget>

class PillButton;
class TextView;

class DownloadsHeader : public QWidget
{
    Q_OBJECT
public:
    explicit DownloadsHeader(QWidget* parent = nullptr);

    void setItems(const QList<DownloadItem>& items, int limit);
    const DownloadsHeaderTexts& texts() const { return m_texts; }

    TextView* totalsView() const { return m_totals; }
    TextView* activityView() const { return m_activity; }
    PillButton* pauseAllButton() const { return m_pauseAll; }
    PillButton* resumeAllButton() const { return m_resumeAll; }
    PillButton* limitButton() const { return m_limit; }
    // Opens the limit's menu (what a tap on the pill does).
    void openLimitMenu();

private:
    DownloadsHeaderTexts m_texts;
    int m_limitValue = 0;
    TextView* m_totals;
    TextView* m_activity;
    PillButton* m_pauseAll;
    PillButton* m_resumeAll;
    PillButton* m_limit;
};
