/*
 * Describes the page's header and tabs to the tabbed base page and gives it a factory that makes
 * the widget for a tab index. The factory outlives the constructor, so it holds the state through
 * a QPointer, which turns null if the state is destroyed first.
 */
#include "admin/sources/sources_page.h"

#include "admin/sources/domains_tab.h"
#include "admin/sources/source_model.h"
#include "admin/sources/sources_tab.h"
#include "admin/sources/sync_runs_tab.h"
#include "core/state/app_state.h"
#include "kit/media/page_scaffold.h"

#include <QPointer>

namespace {
PageScaffoldSpec sourcesSpec()
{
    PageScaffoldSpec spec;
    spec.title = SourceText::pageTitle;
    spec.subtitle = SourceText::pageSubtitle;
    spec.icon = Icon("hub");
    // The order has to match the indexes tested in the factory below.
    spec.tabs = QStringList{SourceText::tabSources, SourceText::tabRuns, SourceText::tabDomains};
    spec.maxContentWidth = SourcesPage::kMaxContentWidth;
    return spec;
}
} // namespace

SourcesPage::SourcesPage(AppState* state, QWidget* parent)
    : AdminTabbedPage(sourcesSpec(),
                      [state = QPointer<AppState>(state)](int index) -> QWidget* {
                          if (index == 0)
                              return new SourcesTab(state);
                          if (index == 1)
                              return new SyncRunsTab(state);
                          // Index 2 and any other value end up here, so a new tab needs its own
                          // test above this line.
                          return new DomainsTab(state);
                      },
                      parent)
{
    setObjectName(QStringLiteral("SourcesPage"));
}
