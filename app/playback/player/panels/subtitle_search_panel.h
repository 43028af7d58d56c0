#pragma once
// The online subtitle search inside the audio and subtitle panel: the query
// field, the language, the search button, a thin progress bar while busy,
// the error text, one row per hit and the pager. It draws the controller's
// search state and rebuilds whenever that notifies; the field lives with
// the view.
#include <QPointer>
#include <QWidget>

class ApiClient;
class ChoiceStrip;
class LinearProgress;
class OutlinedPanelButton;
class PlayerController;
class SearchField;
class SubtitleResultRow;
class SubtitleSearchState;
class TextView;
class QVBoxLayout;

class SubtitleSearchPanel : public QWidget
{
    Q_OBJECT
public:
    SubtitleSearchPanel(PlayerController* controller, ApiClient* api, QWidget* parent = nullptr);

    void refresh();
    void search(int page);

    SearchField* field() const { return m_field; }
    OutlinedPanelButton* searchButton() const { return m_button; }
    const QList<SubtitleResultRow*>& rows() const { return m_rows; }
    QString errorText() const;
    bool isProgressShown() const;
    // "صفحه‌ی N از M", or "" without a pager.
    QString pagerText() const;

private:
    QPointer<PlayerController> m_controller;
    QPointer<SubtitleSearchState> m_state;
    QPointer<ApiClient> m_api;
    SearchField* m_field;
    QVBoxLayout* m_languageBox;
    ChoiceStrip* m_language = nullptr;
    QString m_languageShown;
    OutlinedPanelButton* m_button;
    LinearProgress* m_progress;
    TextView* m_error;
    QWidget* m_results;
    QVBoxLayout* m_resultsBox;
    QList<SubtitleResultRow*> m_rows;
    QWidget* m_pager = nullptr;
    TextView* m_pagerText = nullptr;
    QString m_resultsKey;
};
