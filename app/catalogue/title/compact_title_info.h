#pragma once
// The information under the header of compact windows: the name, the meta
// line, the play button with the progress under it (or the notice that no
// link plays), the folding synopsis, and the cast and director.
#include "catalogue/title/expandable_synopsis.h"
#include "catalogue/title/no_play_link_notice.h"
#include "core/models/title.h"
#include "kit/controls/play_button.h"
#include "kit/controls/thin_progress_bar.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QVBoxLayout;
class TitleDownloadButton;

struct CompactTitleInfoData
{
    Title title;
    QString playLabel;
    double progress = 0; // the title's progress entry's fraction, 0 without one
};

class CompactTitleInfo : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kNameSize = 30;
    static constexpr qreal kMetaSize = 13;
    static constexpr qreal kFactSize = 12.5;

    explicit CompactTitleInfo(const CompactTitleInfoData& data, QWidget* parent = nullptr);

    void setData(const CompactTitleInfoData& data);

    std::function<void()> onPlay;

    PlayButton* playButton() const { return m_play; }
    NoPlayLinkNotice* notice() const { return m_notice; }
    ThinProgressBar* progressBar() const { return m_progress; }
    ExpandableSynopsis* synopsis() const { return m_synopsis; }
    TitleDownloadButton* downloadButton() const;

private:
    void build();
    void clear();
    static bool showsProgress(double fraction);

    CompactTitleInfoData m_data;
    QVBoxLayout* m_column;
    QPointer<PlayButton> m_play;
    QPointer<NoPlayLinkNotice> m_notice;
    QPointer<ThinProgressBar> m_progress;
    QPointer<QWidget> m_progressSlot;
    QPointer<ExpandableSynopsis> m_synopsis;
    QPointer<TitleDownloadButton> m_download;
};
