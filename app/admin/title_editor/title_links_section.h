#pragma once
// The middle of the title editor: the title's links (kind, size, status,
// source, check history, delete) and its episodes (edit, delete), with the
// forms that add a link and add or edit an episode. Both read the public
// record and call the editor's reload after every write.
#include "admin/title_editor/title_editor_actions.h"

#include <QWidget>
#include <optional>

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

// The sections; each row enters with the next index of `rowIndex`.
QWidget* buildLinksSection(const Json& publicRecord, const QString& titleId, EditorReload reload, int& rowIndex);
QWidget* buildEpisodesSection(const Json& publicRecord, const QString& titleId, EditorReload reload, int& rowIndex);

QCoro::Task<> addTitleLink(QWidget* context, QString titleId, EditorReload reload);
QCoro::Task<> editEpisode(QWidget* context, QString titleId, EditorReload reload, std::optional<Json> episode = std::nullopt);
