#pragma once
// One row of the library's history: a title's poster, its name, where the
// viewer stopped (or that it was watched) with how long ago, a thin progress
// bar while half-watched, "ادامه" to resume in the player and "حذف از
// تاریخچه" to forget the title's progress. A tap elsewhere opens the title
// page with the poster flying into it.
#include "core/models/progress_entry.h"
#include "kit/controls/hover_card.h"

#include <QColor>
#include <QString>

class ChipButton;
class PosterHero;
class TextView;
class ThinProgressBar;

// What a history row shows of an entry.
struct HistoryRowTexts
{
    QString name;        // the Persian title, else the title's name
    QString status;      // the status text, " · ", then how long ago
    QColor statusColor;  // green once watched, else grey
    bool hasBar = false; // half-watched: 0 < fraction < 0.92
    bool hasContinue = false;
};

// The status text alone: for a film "دیده شد" or "نیمه‌کاره"; for a series
// "دیده شد · تا E", "در حال تماشا · E" or "بعدی: E", E being "فصل S، قسمت N".
QString historyStatusText(const ProgressEntry& entry);
HistoryRowTexts historyRowTexts(const ProgressEntry& entry);

class HistoryRow : public HoverCard
{
    Q_OBJECT
public:
    static constexpr qreal kPosterWidth = 54;
    static constexpr qreal kPosterHeight = 80;
    static constexpr qreal kPosterRadius = 8;
    static constexpr int kPadding = 12;
    static constexpr int kHeight = int(kPosterHeight) + 2 * kPadding;

    explicit HistoryRow(const ProgressEntry& entry, QWidget* parent = nullptr);

    // Shows another state of the same title in place.
    void setEntry(const ProgressEntry& entry);
    const ProgressEntry& entry() const { return m_entry; }
    const HistoryRowTexts& texts() const { return m_texts; }
    ChipButton* continueButton() const { return m_continue; }
    ChipButton* removeButton() const { return m_remove; }
    ThinProgressBar* progressBar() const { return m_bar; }

private:
    class Poster;
    void openTitle();
    void play();
    void remove();

    ProgressEntry m_entry;
    HistoryRowTexts m_texts;
    Poster* m_poster;
    TextView* m_name;
    TextView* m_status;
    ThinProgressBar* m_bar;
    ChipButton* m_continue;
    ChipButton* m_remove;
};
