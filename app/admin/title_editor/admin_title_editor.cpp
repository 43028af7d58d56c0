/*
 * Hosts the editor page of one title and loads its pair of records. The constructor builds only
 * the frame around an empty body; the first show event creates the RecordLoader and places it
 * there. The first pair becomes a TitleEditorView, and later pairs go into that same view through
 * the updater. Until the page has been shown, loader(), view() and records() return null and
 * reload() does nothing.
 */
#include "admin/title_editor/admin_title_editor.h"

#include "admin/title_editor/title_editor_view.h"
#include "core/service/admin_api.h"
#include "core/service/api_client_scope.h"
#include "kit/media/page_scaffold.h"

#include <QPointer>
#include <QVBoxLayout>
#include <stdexcept>

AdminTitleEditor::AdminTitleEditor(const QString& titleId, Load load, QWidget* parent)
    : QWidget(parent), m_titleId(titleId), m_load(std::move(load))
{
    setObjectName(QStringLiteral("AdminTitleEditor"));
    m_body = new QWidget;
    auto* holder = new QVBoxLayout(m_body);
    holder->setContentsMargins(0, 0, 0, 0);

    PageScaffoldSpec spec;
    spec.title = QStringLiteral("مدیریت عنوان");
    spec.icon = Icon("movie_filter");
    spec.body = m_body;
    spec.maxContentWidth = kMaxContentWidth;
    m_frame = new PageScaffold(std::move(spec));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_frame);
}

TitleEditorView* AdminTitleEditor::view() const
{
    // Null as well when the loader's content is absent or is some other widget.
    return m_loader ? qobject_cast<TitleEditorView*>(m_loader->content()) : nullptr;
}

const TitleRecords* AdminTitleEditor::records() const { return m_loader ? m_loader->value() : nullptr; }

void AdminTitleEditor::reload()
{
    if (m_loader)
        m_loader->state()->reload();
}

void AdminTitleEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events come again whenever the page reappears; the check keeps it to one loader and one
    // first load.
    if (!m_loader)
        startLoading();
}

// The loader starts once the page is inside the window, where it finds the app state.
void AdminTitleEditor::startLoading()
{
    const QPointer<AdminTitleEditor> self(this);
    auto load = [self]() -> QCoro::Task<TitleRecords> {
        if (!self)
            throw std::runtime_error("The title editor has closed");
        // Copied out of the page before the first wait: the page may be destroyed while the
        // request runs, and nothing after a co_await reads it.
        const QString id = self->m_titleId;
        // A supplied loader replaces both requests, and the service client is then not looked up
        // at all.
        if (const Load custom = self->m_load) {
            TitleRecords records = co_await custom(id);
            co_return records;
        }
        ApiClient* client = apiClientOf(self);
        if (!client)
            throw std::runtime_error("The title editor has no service client");
        TitleRecords records = co_await AdminApi(*client).loadTitleRecords(id);
        co_return records;
    };
    auto build = [self](const TitleRecords& records, RecordLoaderView::ReloadCallback) -> QWidget* {
        return self ? new TitleEditorView(self, records) : nullptr;
    };
    m_loader = new RecordLoader<TitleRecords>(std::move(load), std::move(build));
    // Reports whether the shown widget could take the records; false means it was not an editor
    // view.
    m_loader->setUpdater([](QWidget* shown, const TitleRecords& records) {
        auto* view = qobject_cast<TitleEditorView*>(shown);
        if (view)
            view->setRecords(records);
        return view != nullptr;
    });
    m_body->layout()->addWidget(m_loader);
}
