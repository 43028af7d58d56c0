#pragma once
// The download controls of the title page and the chooser: a round button
// for one episode (no link) or one version (a link), and the title-level
// pill. Both follow the app state's download manager and restyle in place on
// each of its notifications.
#include "core/chrome/download_button_look.h"
#include "core/models/title.h"
#include "kit/controls/pill_button.h"
#include "kit/controls/pressable.h"

#include <QMetaObject>
#include <optional>

class CircularProgress;
class DownloadManager;

class DownloadButton : public Pressable
{
    Q_OBJECT
public:
    static constexpr qreal kRingStroke = 2.4;

    DownloadButton(const Title& title, int season, int episode, std::optional<Link> link, qreal size,
                   QWidget* parent = nullptr);
    ~DownloadButton() override;

    const DownloadButtonLook& look() const { return m_look; }
    qreal buttonSize() const { return m_size; }
    // Follows `downloads` from now on (found through the app state when shown).
    void setDownloadManager(DownloadManager* downloads);
    // Reads the item again from the manager.
    void refresh();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void onTap();

    Title m_title;
    int m_season;
    int m_episode;
    std::optional<Link> m_link;
    qreal m_size;
    DownloadManager* m_downloads = nullptr;
    QMetaObject::Connection m_connection;
    DownloadButtonLook m_look;
    CircularProgress* m_spinner = nullptr;
};

class TitleDownloadButton : public PillButton
{
    Q_OBJECT
public:
    TitleDownloadButton(const Title& title, bool fullWidth, QWidget* parent = nullptr);
    ~TitleDownloadButton() override;

    const TitleDownloadLook& look() const { return m_look; }
    void setTitle(const Title& title);
    void setDownloadManager(DownloadManager* downloads);
    void refresh();
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onTap();

    Title m_title;
    bool m_fullWidth;
    DownloadManager* m_downloads = nullptr;
    QMetaObject::Connection m_connection;
    TitleDownloadLook m_look;
};
