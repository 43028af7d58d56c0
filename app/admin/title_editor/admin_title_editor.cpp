#include "admin/title_editor/admin_title_editor.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QVBoxLayout>

const QString AdminTitleEditor::kComingText =
    QStringLiteral("ویرایشگر عنوان همراه با پنل مدیریت می\u200Cآید.");

namespace {
PageScaffoldSpec editorSpec(const QString& titleId)
{
    PageScaffoldSpec spec;
    spec.title = titleId;
    spec.icon = Icon("admin_panel_settings");
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(Spacing::page, Spacing::xl, Spacing::page, Spacing::page);
    auto* text = new TextView(AdminTitleEditor::kComingText, textStyle(15, 500, Palette::textSecondary), body);
    text->setAlign(TextAlign::start);
    column->addWidget(text);
    column->addStretch(1);
    spec.body = body;
    return spec;
}
} // namespace

AdminTitleEditor::AdminTitleEditor(const QString& titleId, QWidget* parent)
    : PageScaffold(editorSpec(titleId), parent)
    , m_titleId(titleId)
{
    setObjectName(QStringLiteral("AdminTitleEditor"));
}
