#include "core/shell/home_shell.h"

#include "catalogue/browse/browse_page.h"
#include "catalogue/browse/feeds_page.h"
#include "catalogue/search/search_page.h"
#include "core/chrome/bottom_nav_bar.h"
#include "core/chrome/compact_header.h"
#include "core/chrome/main_nav_bar.h"
#include "core/chrome/top_bar_frame.h"
#include "kit/motion/animation.h"
#include "kit/paint/picture_cache.h"
#include "kit/tokens/motion_tokens.h"
#include "kit/tokens/tokens.h"
#include "library/library_page.h"

#include <QPainter>
#include <QResizeEvent>

// Lays the page background over the content while a newly shown page fades
// in: the page under a cover of the background at 1 - opacity looks exactly
// like the page at that opacity over the background, without an opacity
// effect on a whole scrolling page.
class ShellContentFade : public QWidget
{
public:
    explicit ShellContentFade(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }

    void setOpacity(qreal opacity)
    {
        m_opacity = std::clamp(opacity, 0.0, 1.0);
        setVisible(m_opacity < 1.0);
        if (isVisible())
            update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), withAlpha(Palette::background, 1.0 - m_opacity));
    }

private:
    qreal m_opacity = 1.0;
};

HomeShell::HomeShell(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("HomeShell"));
    setAutoFillBackground(false);
    for (Tab tab : kAllTabs)
        m_controllers[tabIndex(tab)] = new ScrollController(this);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("HomeShellBody"));
    m_fadeCover = new ShellContentFade(this);

    // Created at 1: the first page shows without a fade.
    m_contentFade = new AnimationClock(this, kContentFadeMs);
    m_contentFade->setCurve(Motion::easeOut());
    m_contentFade->setValue(1.0);
    connect(m_contentFade, &AnimationClock::valueChanged, this, [this] {
        m_fadeValue = m_contentFade->curvedValue();
        m_fadeCover->setOpacity(m_fadeValue);
    });

    // The first page is shown without a fade.
    m_pages[tabIndex(Tab::home)] = tabPageFor(Tab::home);
    showCurrentPage();

    // Only changes made while the shell exists count: a value set before is not read.
    connect(&requestedTab(), &RequestedTab::changed, this, &HomeShell::onRequestedTab);

    updateLayoutClass();
}

HomeShell::~HomeShell() = default;

MainNavBar* HomeShell::mainNavBar() const
{
    return m_mainNavBar;
}

CompactHeader* HomeShell::compactHeader() const
{
    return m_compactHeader;
}

BottomNavBar* HomeShell::bottomBar() const
{
    return m_bottomBar;
}

TopBarFrame* HomeShell::topBar() const
{
    if (m_compactHeader)
        return m_compactHeader;
    return m_mainNavBar;
}

QWidget* HomeShell::tabPageFor(Tab tab)
{
    ScrollController* controller = scrollControllerFor(tab);
    QWidget* page = nullptr;
    switch (tab) {
    case Tab::home: page = new BrowsePage(controller, std::nullopt, m_body); break;
    case Tab::series: page = new BrowsePage(controller, MediaType::series, m_body); break;
    case Tab::films: page = new BrowsePage(controller, MediaType::movie, m_body); break;
    case Tab::newHot: page = new FeedsPage(controller, m_body); break;
    case Tab::myList: {
        QPointer<HomeShell> self(this);
        page = new LibraryPage(controller, [self] { if (self) self->selectTab(Tab::home); }, m_body);
        break;
    }
    case Tab::search: page = new SearchPage(controller, m_body); break;
    }
    page->setObjectName(QStringLiteral("page:") + tabName(tab));
    page->setGeometry(m_body->rect());
    return page;
}

void HomeShell::showCurrentPage()
{
    // Hidden pages keep their state and scroll offset; being hidden also
    // pauses their animations until their tab is shown again.
    for (Tab tab : kAllTabs) {
        QWidget* page = m_pages[tabIndex(tab)];
        if (!page)
            continue;
        if (tab == m_currentTab) {
            page->setGeometry(m_body->rect());
            page->show();
        } else if (!page->isHidden()) {
            page->hide();
            dropUndrawnPicturesSoon(); // what it drew is not on screen any more
        }
    }
}

void HomeShell::selectTab(Tab tab)
{
    if (tab == m_currentTab) {
        ScrollController* controller = scrollControllerFor(tab);
        if (controller->hasClients())
            controller->animateTo(0, m_scrollToTopMs, Motion::standardCurve());
        return;
    }
    m_currentTab = tab;
    if (!m_pages[tabIndex(tab)])
        m_pages[tabIndex(tab)] = tabPageFor(tab);
    showCurrentPage();
    if (m_mainNavBar) {
        m_mainNavBar->setCurrentTab(tab);
        m_mainNavBar->setScrollController(scrollControllerFor(tab));
    }
    if (m_compactHeader) {
        m_compactHeader->setCurrentTab(tab);
        m_compactHeader->setScrollController(scrollControllerFor(tab));
    }
    if (m_bottomBar)
        m_bottomBar->setCurrentTab(tab);
    restartContentFade();
    Q_EMIT currentTabChanged(tab);
}

void HomeShell::restartContentFade()
{
    m_contentFade->stop();
    if (m_contentFadeMs <= 0) {
        m_fadeValue = 1.0;
        m_fadeCover->setOpacity(1.0);
        return;
    }
    m_fadeValue = 0.0;
    m_fadeCover->setOpacity(0.0);
    m_contentFade->setDuration(m_contentFadeMs);
    m_contentFade->forward(0.0);
}

void HomeShell::onRequestedTab()
{
    const std::optional<Tab> value = requestedTab().value();
    if (!value)
        return;
    requestedTab().set(std::nullopt);
    if (*value != m_currentTab)
        selectTab(*value);
}

void HomeShell::updateLayoutClass()
{
    const bool compact = ScreenMetrics::of(this).isCompact();
    if (m_barsBuilt && compact == m_compact)
        return;
    m_compact = compact;
    buildBars();
}

void HomeShell::buildBars()
{
    m_barsBuilt = true;
    delete m_mainNavBar;
    delete m_compactHeader;
    delete m_bottomBar;
    QPointer<HomeShell> self(this);
    auto onSelect = [self](Tab tab) {
        if (self)
            self->selectTab(tab);
    };
    ScrollController* controller = scrollControllerFor(m_currentTab);
    if (m_compact) {
        m_compactHeader = new CompactHeader(m_currentTab, controller, onSelect, this);
        m_bottomBar = new BottomNavBar(m_currentTab, onSelect, this);
        m_compactHeader->show();
        m_bottomBar->show();
    } else {
        m_mainNavBar = new MainNavBar(m_currentTab, nullptr, controller, onSelect, this);
        m_mainNavBar->show();
    }
    // The pages run on under the bottom bar and read its full height as their
    // bottom inset, so their last items can scroll clear of it.
    const int bottomInset = m_bottomBar ? m_bottomBar->fullHeight() : 0;
    m_body->setProperty(kSafeAreaInsetsProperty, QVariant::fromValue(QMargins(0, 0, 0, bottomInset)));
    layoutChildren();
}

void HomeShell::layoutChildren()
{
    const QRect all = rect();
    m_body->setGeometry(all);
    m_fadeCover->setGeometry(all);
    // Hidden tabs are placed when they are shown again (showCurrentPage): a
    // resize left pending on a hidden widget reaches it with updates switched
    // off when the window is next rendered, and what it builds then is never drawn.
    for (const auto& page : m_pages)
        if (page && !page->isHidden())
            page->setGeometry(m_body->rect());
    m_fadeCover->raise();
    if (TopBarFrame* bar = topBar()) {
        bar->setGeometry(0, 0, all.width(), bar->sizeHint().height());
        bar->raise();
    }
    if (m_bottomBar) {
        const int h = m_bottomBar->fullHeight();
        m_bottomBar->place(QRect(0, all.height() - h, all.width(), h));
    }
}

void HomeShell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool compact = ScreenMetrics::of(this).isCompact();
    if (compact != m_compact || !m_barsBuilt)
        updateLayoutClass();
    else
        layoutChildren();
}

void HomeShell::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Palette::background);
}
