/*
 * Assembles a one-line page body in a free function, so that the finished spec exists before the
 * PageScaffold base is constructed from it, and offers a push that the caller does not have to
 * await.
 */
#include "core/chrome/placeholder_page.h"
#include "core/base/launch.h"
#include "kit/layers/fade_scale_route.h"
#include "kit/text/text_block.h"
#include "kit/text/text_view.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QGuiApplication>
#include <QVBoxLayout>

const QString kComingSoonText = QStringLiteral("این بخش به\u200Cزودی آماده می\u200Cشود.");

namespace {
PageScaffoldSpec placeholderSpec(const QString& title, qreal maxContentWidth)
{
    PageScaffoldSpec spec;
    spec.title = title;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(Spacing::page, Spacing::xl, Spacing::page, Spacing::page);
    auto* line = new TextView(kComingSoonText, textStyle(15, 500, Palette::textSecondary), body);
    line->setAlign(startAlignFor(QGuiApplication::layoutDirection()));
    column->addWidget(line);
    // The stretch takes the spare height, which keeps the line at the top of the body.
    column->addStretch(1);
    spec.body = body;
    spec.maxContentWidth = maxContentWidth;
    return spec;
}
} // namespace

PlaceholderPage::PlaceholderPage(const QString& title, qreal maxContentWidth, QWidget* parent)
    : PageScaffold(placeholderSpec(title, maxContentWidth), parent)
    , m_title(title)
{
    setObjectName(QStringLiteral("PlaceholderPage"));
}

void pushPlaceholder(QWidget* context, const QString& title)
{
    // The empty continuation drops the route's result, and launchDetached lets this function
    // return while the page is still open.
    launchDetached(pushFadeScale(context, new PlaceholderPage(title)).then([](RouteResult) {}), "Open a page");
}
