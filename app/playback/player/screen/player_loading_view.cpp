/*
 * Builds the waiting screen once and then refills it from the controller. Each refresh updates the
 * title's name, the episode line and the status, then places the column again, because new text
 * can change its height. A resize runs the same placement without reading the controller.
 */
#include "playback/player/screen/player_loading_view.h"

#include "kit/controls/icon_label_button.h"
#include "kit/controls/spinner.h"
#include "kit/media/title_name.h"
#include "kit/text/persian.h"
#include "kit/text/text_view.h"
#include "kit/tokens/tokens.h"
#include "playback/player/player_controller.h"
#include "playback/player/screen/player_overlay.h"

#include <QVBoxLayout>

PlayerLoadingView::PlayerLoadingView(std::function<void()> onBack, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PlayerLoadingView"));
    m_back = new IconLabelButton(Icon("arrow_back"), std::move(onBack), 40, QStringLiteral("بازگشت"), this);
    m_back->setAccessibleName(QStringLiteral("بازگشت"));
    // In the top-left corner like the overlay's back control, and pointing the same way.
    m_back->setLayoutDirection(Qt::LeftToRight);
    m_column = new QWidget(this);
    m_box = new QVBoxLayout(m_column);
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(12);
    m_episode = new TextView(m_column);
    m_episode->setStyle(textStyle(14, 500, Palette::textSecondary));
    m_episode->setAlign(TextAlign::center);
    auto* spinner = new Spinner(40, m_column);
    m_status = new TextView(m_column);
    m_status->setStyle(textStyle(14, 500, Palette::textSecondary));
    m_status->setAlign(TextAlign::center);
    m_box->addWidget(m_episode);
    m_box->addSpacing(8);
    m_box->addWidget(spinner, 0, Qt::AlignHCenter);
    m_box->addSpacing(8);
    m_box->addWidget(m_status);
}

QString PlayerLoadingView::statusLineOf(const PlayerController& c)
{
    // A non-empty status from the controller wins, then the current source's label, then the
    // general preparing text.
    if (c.statusText && !c.statusText->isEmpty())
        return *c.statusText;
    if (const std::optional<SourceChoice> source = c.currentSource())
        return QStringLiteral("در حال باز کردن ") + isolateText(source->label) + QStringLiteral("…");
    return QStringLiteral("در حال آماده‌سازی پخش…");
}

QString PlayerLoadingView::statusText() const
{
    return m_status->text();
}

void PlayerLoadingView::refresh(const PlayerController& c)
{
    const QString key = c.title.id + c.title.titleEn;
    // The name widget is rebuilt only when the id or the English title changes, so ordinary status
    // refreshes keep it.
    if (!m_name || key != m_nameKey) {
        delete m_name;
        m_name = new TitleName(c.title, 34, Qt::AlignHCenter, 2, m_column);
        // Index 0 puts the new name back above the episode line, which the constructor added
        // first.
        m_box->insertWidget(0, m_name);
        m_nameKey = key;
    }
    const QString line = playerEpisodeLine(c);
    m_episode->setText(line);
    m_episode->setVisible(!line.isEmpty());
    m_status->setText(statusLineOf(c));
    place();
}

void PlayerLoadingView::place()
{
    const QMargins insets = safeAreaInsetsOf(this);
    const QSize b = m_back->sizeHint();
    m_back->setGeometry(24 + insets.left(), 24 + insets.top(), b.width(), b.height());
    // The column leaves 24 on each side up to a width of 420: a view 360 wide gives 312 at x 24,
    // one 1000 wide gives 420 at x 290.
    const int w = std::min(420, width() - 48);
    // The layout answers -1 when its height does not depend on the width; the size hint serves
    // then.
    const int h = m_box->heightForWidth(w) > 0 ? m_box->heightForWidth(w) : m_column->sizeHint().height();
    m_column->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

void PlayerLoadingView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}
