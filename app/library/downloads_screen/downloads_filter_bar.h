#pragma once
// The downloads screen's filter: a segmented bar of three chips (all, active,
// finished) with the count of downloads each matches, and beside it the
// button that clears the finished downloads after a confirmation. Where the
// chips and the button do not fit side by side, the button goes on a line
// of its own under the chips, so no chip loses its count.
#include "library/downloads_screen/download_row_texts.h"

#include <QWidget>
#include <functional>

class ChipButton;
class Pressable;
class QBoxLayout;

class DownloadsFilterBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxBarWidth = 420;

    explicit DownloadsFilterBar(std::function<void(DownloadsShow::Value)> onChoose, QWidget* parent = nullptr);

    void setItems(const QList<DownloadItem>& items, DownloadsShow::Value chosen);
    QStringList chipTexts() const;
    DownloadsShow::Value chosen() const { return m_chosen; }
    Pressable* chip(DownloadsShow::Value value) const { return m_chips[value]; }
    ChipButton* clearButton() const { return m_clear; }
    // The clear button's confirmation and the clearing.
    void clearFinished();
    // The clear button sits under the chips rather than beside them.
    bool isClearUnderChips() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeClear();

    std::function<void(DownloadsShow::Value)> m_onChoose;
    DownloadsShow::Value m_chosen = DownloadsShow::all;
    Pressable* m_chips[3] = {};
    ChipButton* m_clear;
    QBoxLayout* m_line;
    QWidget* m_bar;
};
