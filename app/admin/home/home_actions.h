#pragma once
// The home-page editor's forms: a section, a banner, and a banner for a
// picked title. Each completes when its dialog has closed; after a
// successful submit it calls `refresh` (no snack, the title cache kept).
#include "admin/picker/title_picker.h"
#include "core/base/json.h"
#include "core/service/service_request.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <QPointer>
#include <optional>

class AppState;
class QWidget;

using HomeRefresh = std::function<void()>;

QCoro::Task<> showSectionForm(QWidget* context, HomeRefresh refresh, std::optional<Json> section = std::nullopt);
QCoro::Task<> showBannerForm(QWidget* context, HomeRefresh refresh, std::optional<Json> banner = std::nullopt,
                             QString titleId = QString(), QString headline = QString());
// pickTitle, then, while the page is open, the banner form with the title's
// name as headline and its id as title id (the image still to be filled in).
// `search` replaces the picker's search (tests).
QCoro::Task<> bannerForTitle(QWidget* context, HomeRefresh refresh, TitlePicker::Search search = {});

