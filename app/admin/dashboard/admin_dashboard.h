#pragma once
// The administration panel's home page: the greeting with the role and what
// needs attention, the twelve section cards, the service's figures in their
// groups and "سایر", and each source's share. Below 1080 px one scrolling
// column; from 1080 px the compact cards in a 300 px side column and the rest
// beside it, each scrolling on its own.
#include "admin/dashboard/dashboard_model.h"
#include "kit/media/page_scaffold.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <functional>

class FadeSlideIn;
class ReloadLine;
class StatCard;
class QScrollArea;
class QVBoxLayout;

class AdminDashboard : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWideFrom = 1080;
    static constexpr int kSideColumnWidth = 300;

    // The stats come from `fetch` (by default AdminApi::stats of the app state's client).
    using Fetch = std::function<QCoro::Task<Json>()>;
    explicit AdminDashboard(QWidget* parent = nullptr);
    AdminDashboard(Fetch fetch, QWidget* parent = nullptr);

    static bool isWideLayout(int width) { return width >= kWideFrom; }

    // Starts a new load (the refresh button and the error view's retry).
    QCoro::Task<> loadAdminStats();

    const std::optional<Json>& stats() const { return m_stats; }
    const std::optional<QString>& error() const { return m_error; }
    bool isLoading() const { return m_loading; }
    int generation() const { return m_generation; }
    bool isWide() const { return m_wide; }
    PageScaffold* frame() const { return m_frame; }
    QWidget* content() const { return m_body; }
    // Opening a page; tests replace it.
    void setOpenPage(std::function<void(AdminPage)> open) { m_openPage = std::move(open); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend class DashboardBody;
    void rebuild();
    void bodyResized(int width);
    void open(AdminPage page);
    void openBroadcast();
    QWidget* buildGreeting();
    QWidget* buildSectionsGrid(int startIndex);
    QWidget* buildSideColumn();
    void addStatsSections(QVBoxLayout* column);
    StatCard* statCard(const StatTile& tile);
    QWidget* sectionCard(const SectionCardSpec& spec, int index, bool compact);
    QWidget* progressLine();

    Fetch m_fetch;
    std::optional<Json> m_stats;
    std::optional<QString> m_error;
    bool m_loading = true;
    int m_generation = 0;
    bool m_wide = false;
    int m_width = -1;
    bool m_started = false;
    std::function<void(AdminPage)> m_openPage;
    PageScaffold* m_frame = nullptr;
    QWidget* m_body = nullptr;
    QPointer<QWidget> m_built;
    QHash<QString, QPointer<StatCard>> m_statCards;
    // Section cards (in their entrances) live across builds, so their badges restyle in place.
    QHash<QString, QPointer<FadeSlideIn>> m_sectionCards;
    QPointer<ReloadLine> m_progressLine;
};
