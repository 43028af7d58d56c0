#pragma once
// The top bar's downloads button: shown only while there are downloads; its
// icon tells whether any is queued or running, and a badge counts them.
#include "kit/controls/pressable.h"

#include <QPointer>

class CountBadge;
class DownloadManager;

class DownloadsButton : public Pressable
{
    Q_OBJECT
public:
    explicit DownloadsButton(QWidget* parent = nullptr);

    // Follows `downloads` (rebuilt whenever it notifies); none hides the button.
    void setDownloadManager(DownloadManager* downloads);
    // Shows the state for `itemCount` downloads of which `active` are queued or running.
    void showCounts(int itemCount, int active);

    bool isShown() const { return m_itemCount > 0; }
    int activeCount() const { return m_active; }
    // "downloading_rounded" while any is active, else "download_for_offline_outlined".
    QString iconName() const;
    bool isBadgeVisible() const { return m_active > 0; }
    QString badgeText() const;

    static constexpr int kEndPadding = 6;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void pressableStateChanged() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void placeBadge();

    QPointer<DownloadManager> m_downloads;
    QMetaObject::Connection m_connection;
    CountBadge* m_badge = nullptr;
    int m_itemCount = 0;
    int m_active = 0;
};
