#pragma once
// The middle of the title editor: the headers of the links and the episodes
// with their add buttons, and one row per link (kind, size, status, source,
// check history, delete) and per episode (edit, delete), all acting on the
// editor page.
#include "core/base/json.h"

#include <QWidget>

class AdminTitleEditor;

// The episode's number over "فصل <season>", on the violet panel gradient.
class EpisodeNumberTile : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSize = 44;
    explicit EpisodeNumberTile(const Json& episode, QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(kSize, kSize); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_number;
    QString m_season;
};

// "لینک‌ها" with the count and "افزودن لینک"; "قسمت‌ها" with the count and "افزودن قسمت".
QWidget* buildLinksHeader(AdminTitleEditor* editor, int count);
QWidget* buildEpisodesHeader(AdminTitleEditor* editor, int count);
QWidget* buildLinkRow(AdminTitleEditor* editor, const Json& link);
QWidget* buildEpisodeRow(AdminTitleEditor* editor, const Json& episode);
