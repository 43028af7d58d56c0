#pragma once
// The versions of one episode in a bottom sheet (at most 70 % of the
// window's height): one row per version of the row's audio choice; choosing
// one closes the sheet and plays that version.
#include "core/models/title.h"
#include "kit/controls/pressable.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>

class TextView;

// One version: a play icon, its quality (or "پخش"), its labels and its size.
class VersionRow : public Pressable
{
    Q_OBJECT
public:
    static constexpr qreal kDownloadSize = 36;
    static constexpr qreal kRadius = 12;
    static constexpr int kHeight = 56;

    VersionRow(const Title& title, const Link& link, std::function<void()> onTap, QWidget* parent = nullptr);

    const Link& link() const { return m_link; }
    // "۱۰۸۰p" or "پخش".
    static QString qualityText(const Link& link);

protected:
    void paintEvent(QPaintEvent* event) override;
    void pressableStateChanged() override;

private:
    Link m_link;
    Animated<qreal> m_hover;
};

// The sheet's content: the heading and the rows.
class VersionsSheet : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kMaxHeightFactor = 0.7;
    static constexpr int kHeadingGap = 12;
    static constexpr int kRowGap = 8;

    VersionsSheet(const Title& title, const EpisodeLinks& group, AudioPref audio,
                  std::function<void(const QString& linkId)> onChoose, QWidget* parent = nullptr);

    QString headingText() const;
    QList<VersionRow*> rows() const { return m_rows; }

private:
    TextView* m_heading = nullptr;
    QList<VersionRow*> m_rows;
};

// Opens the sheet of `group` over the window of `context`; `onChoose` runs
// with the chosen link's id once the sheet has started to close.
void openVersionsSheet(QWidget* context, const Title& title, const EpisodeLinks& group, AudioPref audio,
                       std::function<void(const QString& linkId)> onChoose);
