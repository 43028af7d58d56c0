#pragma once
// The download chooser: a dialog on wide windows, a bottom sheet otherwise,
// holding the DownloadSheet: a header, then (once the title's details are
// in) the versions of a film or an episode, each with its download button,
// or, for a series, the episode picker that queues many episodes at once.
#include "core/models/title.h"
#include "kit/controls/pressable.h"
#include "library/download_chooser/download_picker_rules.h"

#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class AppState;
class PrimaryButton;
class ChipButton;
class QVBoxLayout;
class TextView;

// The chooser's header: a download badge, the heading and subtitle, and the close button.
class SheetHeader : public QWidget
{
    Q_OBJECT
public:
    SheetHeader(const QString& title, const QString& subtitle, std::function<void()> onClose,
                QWidget* parent = nullptr);
    QString title() const;
    QString subtitle() const;
};

// A message with an optional button.
class SheetMessage : public QWidget
{
    Q_OBJECT
public:
    SheetMessage(const QString& message, const QString& buttonText = QString(), std::function<void()> onButton = {},
                 QWidget* parent = nullptr);
    QString message() const { return m_message; }
    PrimaryButton* button() const { return m_button; }

private:
    QString m_message;
    PrimaryButton* m_button = nullptr;
};

// A row's card: radius 14, the sheen, a border (brand red at 50% when
// selected), at least 42 high; shrinks to 0.98 while pressed when tappable.
class PickCard : public Pressable
{
    Q_OBJECT
public:
    PickCard(QWidget* content, std::function<void()> onTap, bool selected, QWidget* parent = nullptr);
    bool isSelected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_selected;
};

// A horizontally scrolling row of pill chips, the current one on the red gradient.
class OptionChips : public QWidget
{
    Q_OBJECT
public:
    OptionChips(const QStringList& labels, int current, std::function<void(int)> onSelect, QWidget* parent = nullptr);
    QStringList labels() const { return m_labels; }
    int current() const { return m_current; }
    Pressable* chip(int index) const { return m_chips.value(index); }

private:
    QStringList m_labels;
    int m_current;
    QList<Pressable*> m_chips;
};

// The versions of a film or one episode, each with its download button.
class VersionList : public QWidget
{
    Q_OBJECT
public:
    VersionList(const Title& detailed, const QList<Link>& links, QWidget* parent = nullptr);
    const QList<Link>& links() const { return m_links; }

private:
    QList<Link> m_links;
};

// A series' picker: season, quality and audio chips, one row per episode of
// the season, the selection line and the download button. Rebuilt on the
// manager's notifications when what it shows changed.
class EpisodePicker : public QWidget
{
    Q_OBJECT
public:
    // An episode of the picker: its card, its tick or its download's button.
    class EpisodeRow : public PickCard
    {
    public:
        EpisodeRow(const Title& title, const EpisodePickerRow& row, std::function<void()> onToggle,
                   QWidget* parent = nullptr);
        const EpisodePickerRow& row() const { return m_row; }

    private:
        EpisodePickerRow m_row;
    };

    EpisodePicker(const Title& detailed, AppState* state, QWidget* parent = nullptr);
    ~EpisodePicker() override;

    const EpisodePickerView& view() const { return m_view; }
    EpisodePickerState& state() { return m_state; }
    OptionChips* seasonChips() const { return m_seasonChips; }
    OptionChips* qualityChips() const { return m_qualityChips; }
    OptionChips* audioChips() const { return m_audioChips; }
    ChipButton* selectButton() const { return m_select; }
    PrimaryButton* downloadButton() const { return m_download; }
    QList<EpisodeRow*> rows() const { return m_rows; }

    void chooseSeason(int season);
    void chooseQuality(const QString& quality);
    void chooseAudio(AudioPref audio);
    void toggle(int season, int episode);
    void toggleAll();
    // Enqueues every selected link, then the snack; the chooser stays open.
    void queueSelectedEpisodes();
    // Computes the view again and rebuilds when it changed.
    void refresh();

private:
    void rebuild();

    Title m_title;
    EpisodePickerState m_state;
    EpisodePickerView m_view;
    bool m_built = false;
    QPointer<AppState> m_appState;
    QMetaObject::Connection m_connection;
    QVBoxLayout* m_column;
    OptionChips* m_seasonChips = nullptr;
    OptionChips* m_qualityChips = nullptr;
    OptionChips* m_audioChips = nullptr;
    ChipButton* m_select = nullptr;
    PrimaryButton* m_download = nullptr;
    QList<EpisodeRow*> m_rows;
};

// The chooser's content for one title, season and episode (0 and 0: none).
class DownloadSheet : public QWidget
{
    Q_OBJECT
public:
    enum class Phase { loading, failed, ready };

    DownloadSheet(const Title& title, int season, int episode, QWidget* parent = nullptr);

    Phase phase() const { return m_phase; }
    SheetHeader* header() const { return m_header; }
    QWidget* content() const { return m_content; }
    // Drops the kept request and asks again ("تلاش دوباره").
    void retry();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> load(quint64 generation);
    void setContent(QWidget* content);

    Title m_title;
    int m_season;
    int m_episode;
    Phase m_phase = Phase::loading;
    bool m_started = false;
    quint64 m_generation = 0;
    QVBoxLayout* m_column;
    SheetHeader* m_header;
    QWidget* m_content = nullptr;
};

// The frame of the chooser: #141419, radius 24 and a hairline border as a
// dialog; the top corners rounded as a sheet. Its content scrolls.
class DownloadChooserFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 560;
    static constexpr int kMaxHeight = 720;
    static constexpr int kDialogMargin = 24;
    static constexpr int kDialogMinWindowWidth = 760;
    static constexpr qreal kSheetHeightFactor = 0.86;

    DownloadChooserFrame(DownloadSheet* sheet, bool dialog, QWidget* parent = nullptr);
    DownloadSheet* sheet() const { return m_sheet; }
    bool isDialog() const { return m_dialog; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DownloadSheet* m_sheet;
    bool m_dialog;
    class QScrollArea* m_scroll;
};

// Whether a window this wide shows the chooser as a dialog.
bool downloadChooserIsDialog(int windowWidth);

// Opens the chooser over `context`'s window; completes once it has closed.
QCoro::Task<> openDownloadPicker(QWidget* context, Title title, int season = 0, int episode = 0);
