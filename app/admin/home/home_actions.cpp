/*
 * Runs the editor's dialogs as coroutines. Both forms give submitAdminForm their fields, a
 * function that turns the entered values into a request, and the refresh callback; whether a
 * record was passed decides between creating and editing. The third flow chains the title picker
 * into the banner form.
 */
#include "admin/home/home_actions.h"

#include "admin/home/home_model.h"
#include "admin/kit/admin_actions.h"
#include "kit/forms/form_dialog.h"
#include "kit/layers/dialog_route.h"

#include <QPointer>

QCoro::Task<> showSectionForm(QWidget* context, HomeRefresh refresh, std::optional<Json> section)
{
    const std::optional<Json> record = section;
    co_await submitAdminForm(context, sectionFields(record),
                             [record](Json values) { return sectionFormRequest(record, values); }, std::move(refresh),
                             record ? HomeText::editSection : HomeText::newSection, QStringLiteral("ذخیره"),
                             record.has_value());
}

QCoro::Task<> showBannerForm(QWidget* context, HomeRefresh refresh, std::optional<Json> banner, QString titleId,
                             QString headline)
{
    const std::optional<Json> record = banner;
    co_await submitAdminForm(context, bannerFields(record, titleId, headline),
                             [record](Json values) { return bannerFormRequest(record, values); }, std::move(refresh),
                             record ? HomeText::editBanner : HomeText::newBanner, QStringLiteral("ذخیره"),
                             record.has_value());
}

QCoro::Task<> bannerForTitle(QWidget* context, HomeRefresh refresh, TitlePicker::Search search)
{
    const QPointer<QWidget> page(context);
    const HomeRefresh reload = std::move(refresh);
    const std::optional<Title> picked = co_await pickTitle(context, std::move(search));
    // The picker suspends this coroutine, so the page may have closed meanwhile; no picked title
    // also ends the flow here.
    if (!picked || !isScreenOpen(page))
        co_return;
    const auto [id, name] = bannerSeedOf(*picked);
    // No banner record is passed, so the submit creates one and the id and name only prefill its
    // fields.
    co_await showBannerForm(page.data(), reload, std::nullopt, id, name);
}
