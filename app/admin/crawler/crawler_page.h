#pragma once
// The crawler's page: its health over the last 24 hours, the maintenance
// jobs (probing links, merging duplicates, reprocessing stored pages, sealing
// stored link addresses), the jobs' latest runs and the possible duplicates.
#include "admin/crawler/crawl_model.h"
#include "core/base/json.h"
#include "core/service/service_request.h"
#include "kit/controls/hover_card.h"
#include "kit/lists/record_loader.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>

class AppState;
class PageScaffold;

struct CrawlerData
{
    Json health;
    Json jobs;
    Json duplicates;
};

// Health and jobs together, failing as one; then the duplicates, whose
// failure counts as no groups.
QCoro::Task<CrawlerData> loadCrawlerData(std::function<QCoro::Task<Json>(ServiceRequest)> send);

// A maintenance card: badge, title, subtitle and a play icon; a tap runs it.
class CrawlJobCard : public HoverCard
{
    Q_OBJECT
public:
    CrawlJobCard(const QString& title, const QString& subtitle, const Icon& icon, const QColor& colour,
                 std::function<void()> onTap, QWidget* parent = nullptr);
};

// The job's form, POST of its values, the reply in the JSON viewer, then refresh.
QCoro::Task<> runCrawlJob(QWidget* context, QString title, QString job, std::vector<Field> fields,
                          std::function<void()> refresh);
// The sealing form, POST /admin/links/seal, the reply in the viewer; no refresh.
QCoro::Task<> sealLinks(QWidget* context);

QWidget* buildCrawlJobRow(QWidget* context, const Json& job);
QWidget* buildDuplicateGroupRow(QWidget* context, const Json& group);
QWidget* buildCrawlerView(QWidget* context, const CrawlerData& data, std::function<void()> refresh);

class CrawlerPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kMaxContentWidth = 1100;

    // Loads through `state`'s client.
    explicit CrawlerPage(AppState* state, QWidget* parent = nullptr);
    PageScaffold* frame() const { return m_frame; }
    RecordLoader<CrawlerData>* loader() const { return m_loader; }

private:
    PageScaffold* m_frame;
    RecordLoader<CrawlerData>* m_loader;
};
