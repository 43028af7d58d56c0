/*
 * Draws one title's downloads as a card and keeps its widgets in step with the group it is given.
 * The constructor and setGroup store the group and call apply, which reuses what it can, drops
 * entries no longer shown and lays the column out again if the order changed. A series has a head
 * with a poster and a toggle, and shows its rows while expanded; in other groups the items stand
 * beside posters of their own. m_entries and m_rows are keyed by the same item ids and must change
 * together.
 */
#include "library/downloads_screen/download_group_card.h"
#include "core/base/launch.h"
#include "core/chrome/destinations.h"
#include "kit/controls/chip_button.h"
#include "kit/media/app_network_image.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/persian.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"
#include "library/downloads_screen/download_row.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr qreal kPosterRadius = 10;
constexpr qreal kCardRadius = 18;
constexpr int kPad = 14;

class Divider : public QWidget
{
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), whiteAt(0.08)); }
};
} // namespace

// ---- DownloadPoster --------------------------------------------------------------------

DownloadPoster::DownloadPoster(const Title& title, QWidget* parent) : QWidget(parent)
{
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);
    setTitle(title);
}

void DownloadPoster::setTitle(const Title& title)
{
    const QString url = title.posterUrl.value_or(QString());
    m_title = title;
    // The title is stored before this return because a click opens it. An unchanged URL keeps its
    // image, so a refresh does not build it again.
    if (m_image && url == m_url)
        return;
    m_url = url;
    delete m_image;
    AppNetworkImageSpec spec;
    spec.url = url;
    spec.width = kWidth;
    m_image = new AppNetworkImage(spec, this, this);
    // QWidget::update is overloaded, so the version without arguments has to be named.
    connect(m_image, &PaintLayer::changed, this, qOverload<>(&QWidget::update));
    update();
}

void DownloadPoster::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    // The clip rounds the placeholder and the image alike; the placeholder shows wherever the
    // image has not painted.
    p.setClipPath(roundedPath(box, kPosterRadius));
    p.fillRect(box, Palette::imagePlaceholder);
    if (m_image)
        m_image->paint(p, box);
}

void DownloadPoster::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go outside the poster cancels the tap.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (Destinations* d = destinationsOf(this))
        launchDetached(d->openTitle(this, m_title, std::nullopt), "Open a download's title");
}

// ---- DownloadGroupCard -----------------------------------------------------------------

DownloadGroupCard::DownloadGroupCard(const DownloadGroup& group, bool expanded,
                                     std::function<void(const QString&)> onToggle, QWidget* parent)
    : QWidget(parent)
    , m_group(group)
    , m_expanded(expanded)
    , m_onToggle(std::move(onToggle))
{
    setObjectName(QStringLiteral("DownloadGroupCard"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(kPad, kPad, kPad, kPad);
    m_column->setSpacing(10);
    apply();
}

void DownloadGroupCard::setGroup(const DownloadGroup& group, bool expanded)
{
    m_group = group;
    m_expanded = expanded;
    apply();
}

// Null for an unknown id, and also for an item of a collapsed series, which has no row.
DownloadRow* DownloadGroupCard::rowFor(const QString& id) const
{
    return m_rows.value(id);
}

QList<DownloadRow*> DownloadGroupCard::rows() const
{
    // Follows the group's order, which the hash does not keep. Items without a row are left out.
    QList<DownloadRow*> list;
    for (const DownloadItem& item : m_group.items)
        if (DownloadRow* row = m_rows.value(item.id))
            list << row;
    return list;
}

// A known id keeps its widgets and has its row updated in place. In a series the entry is the row
// itself, so both hashes hold one widget; otherwise the entry wraps a poster and the row.
QWidget* DownloadGroupCard::entryFor(const DownloadItem& item)
{
    if (QWidget* entry = m_entries.value(item.id)) {
        m_rows.value(item.id)->setItem(item);
        return entry;
    }
    QWidget* entry = nullptr;
    DownloadRow* row = nullptr;
    if (m_texts.series) {
        // The name is left empty because the series' head shows it.
        row = new DownloadRow(item, QString(), this);
        entry = row;
    } else {
        entry = new QWidget(this);
        auto* line = new QHBoxLayout(entry);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        line->addWidget(new DownloadPoster(readTitle(item.title), entry), 0, Qt::AlignTop);
        row = new DownloadRow(item, m_texts.name, entry);
        line->addWidget(row, 1);
    }
    m_entries.insert(item.id, entry);
    m_rows.insert(item.id, row);
    return entry;
}

void DownloadGroupCard::apply()
{
    const DownloadGroupTexts texts = downloadGroupTexts(m_group);
    // Also true while nothing is built, as on the first call, when the reset finds nothing to
    // delete.
    const bool kindChanged = texts.series != m_texts.series || (m_entries.isEmpty() && !m_head);
    if (kindChanged) {
        // A group that turned from film to series (or back) starts over.
        qDeleteAll(m_entries);
        m_entries.clear();
        m_rows.clear();
        qDeleteAll(m_dividers);
        m_dividers.clear();
        delete m_head;
        m_head = nullptr;
        // These were children of the head and were deleted with it, so the pointers must not be
        // used again.
        m_poster = nullptr;
        m_name = m_summary = nullptr;
        m_toggle = nullptr;
    }
    m_texts = texts;
    // The first item stands for the whole group; an empty group gets a blank title.
    const Title title = m_group.items.isEmpty() ? Title() : readTitle(m_group.items.first().title);

    if (m_texts.series && !m_head) {
        m_head = new QWidget(this);
        auto* line = new QHBoxLayout(m_head);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        m_poster = new DownloadPoster(title, m_head);
        line->addWidget(m_poster, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(4);
        m_name = new TextView(QString(), textStyle(15, 800), m_head);
        m_name->setMaxLines(2);
        m_summary = new TextView(QString(), textStyle(12.5, 500, Palette::textSecondary), m_head);
        m_summary->setMaxLines(2);
        texts->addWidget(m_name);
        texts->addWidget(m_summary);
        auto* toggleLine = new QHBoxLayout;
        toggleLine->setContentsMargins(0, 0, 0, 0);
        // A tap only reports the title's id. The card stays as it is until its owner calls
        // setGroup with the new expanded state.
        m_toggle = new ChipButton(Icon(), QString(), [this] {
            if (m_onToggle)
                m_onToggle(m_group.titleId);
        }, m_head);
        m_toggle->setGhost(true);
        toggleLine->addWidget(m_toggle);
        toggleLine->addStretch(1);
        texts->addLayout(toggleLine);
        texts->addStretch(1);
        line->addLayout(texts, 1);
        m_column->insertWidget(0, m_head);
    }
    if (m_head) {
        m_poster->setTitle(title);
        if (m_name->text() != m_texts.name) {
            m_name->setText(m_texts.name);
            m_name->setDirection(textDirectionOf(m_texts.name));
        }
        if (m_summary->text() != m_texts.summary)
            m_summary->setText(m_texts.summary);
        const QString label = m_expanded ? QStringLiteral("بستن فهرست") : QStringLiteral("نمایش قسمت‌ها");
        // The icon changes together with the label, so comparing the label covers both. A new
        // toggle has an empty label and gets both here.
        if (m_toggle->label() != label) {
            m_toggle->setLabel(label);
            m_toggle->setIcon(Icon(m_expanded ? "expand_less_rounded" : "expand_more_rounded"));
        }
    }

    // The entries shown now, in order; the others go.
    QList<DownloadItem> shown;
    // A collapsed series shows no items, so its entries are removed below and built afresh when it
    // opens.
    if (!m_texts.series || m_expanded)
        shown = m_group.items;
    QSet<QString> keep;
    for (const DownloadItem& item : shown)
        keep.insert(item.id);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (!keep.contains(it.key())) {
            m_rows.remove(it.key());
            // The row's own tap may be what removed it: let it go afterwards.
            it.value()->hide();
            // Losing its parent also takes the entry out of the column, so the order check below
            // no longer meets it, though the deletion comes later.
            it.value()->setParent(nullptr);
            it.value()->deleteLater();
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    QList<QWidget*> order;
    for (const DownloadItem& item : shown)
        order << entryFor(item);

    // Dividers between the entries (and under the series' head).
    const int dividersWanted = int(order.size()) - (m_head ? 0 : 1);
    while (m_dividers.size() > std::max(0, dividersWanted))
        delete m_dividers.takeLast();
    while (m_dividers.size() < dividersWanted)
        m_dividers << new Divider(this);
    // Lay out again only when the order differs from the layout's.
    QList<QWidget*> wanted;
    if (m_head)
        wanted << m_head;
    int d = 0;
    for (int i = 0; i < order.size(); ++i) {
        // Takes as many dividers as were counted above, so d stays within the list.
        if (m_head || i > 0)
            wanted << m_dividers[d++];
        wanted << order[i];
    }
    // The counts are compared first, so itemAt has an item for every index the loop reads.
    bool same = m_column->count() == wanted.size();
    for (int i = 0; same && i < wanted.size(); ++i)
        same = m_column->itemAt(i)->widget() == wanted[i];
    if (!same) {
        // Deletes the layout items, not their widgets, which are added again below.
        while (m_column->count() > 0)
            delete m_column->takeAt(0);
        for (QWidget* w : wanted) {
            m_column->addWidget(w);
            // A child created under a parent already on screen stays hidden until it is shown.
            w->show();
        }
    }
}

void DownloadGroupCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards puts the edge on pixel centres, so a one-pixel outline is neither cut
    // off nor spread over two pixels.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    fillRounded(p, box, kCardRadius, sheenGradient());
    strokeRounded(p, box, kCardRadius, whiteAt(0.10));
}
