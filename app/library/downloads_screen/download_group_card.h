#pragma once
// The downloads of one title on the downloads screen: the poster and name,
// and for a series the summary and the rows behind a collapse toggle; for a
// film one entry per download. Keyed by the title id; updated in place, rows
// keyed by the download's id.
#include "library/downloads_screen/download_row_texts.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

class ChipButton;
class DownloadRow;
class QVBoxLayout;
class TextView;

// A poster thumbnail (54 x 78) that opens the title's page.
class DownloadPoster : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 54;
    static constexpr int kHeight = 78;
    explicit DownloadPoster(const Title& title, QWidget* parent = nullptr);
    void setTitle(const Title& title);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Title m_title;
    QString m_url;
    class AppNetworkImage* m_image = nullptr;
};

class DownloadGroupCard : public QWidget
{
    Q_OBJECT
public:
    // `onToggle` runs with the title id when the series' list is opened or closed.
    DownloadGroupCard(const DownloadGroup& group, bool expanded, std::function<void(const QString&)> onToggle,
                      QWidget* parent = nullptr);

    void setGroup(const DownloadGroup& group, bool expanded);
    const DownloadGroup& group() const { return m_group; }
    QString titleId() const { return m_group.titleId; }
    const DownloadGroupTexts& texts() const { return m_texts; }
    bool isExpanded() const { return m_expanded; }
    // The row of a download id, when it is shown.
    DownloadRow* rowFor(const QString& id) const;
    QList<DownloadRow*> rows() const;
    ChipButton* toggleButton() const { return m_toggle; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void apply();
    QWidget* entryFor(const DownloadItem& item);

    DownloadGroup m_group;
    DownloadGroupTexts m_texts;
    bool m_expanded = false;
    std::function<void(const QString&)> m_onToggle;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_head = nullptr;         // series: poster, name, summary, toggle
    DownloadPoster* m_poster = nullptr;
    TextView* m_name = nullptr;
    TextView* m_summary = nullptr;
    ChipButton* m_toggle = nullptr;
    // Series rows or film entries (poster and row), by download id.
    QHash<QString, QWidget*> m_entries;
    QHash<QString, DownloadRow*> m_rows;
    QList<QWidget*> m_dividers;
};
