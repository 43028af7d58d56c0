/*
 * Builds a record's row once, from the fields that are filled, and afterwards only moves its
 * action buttons. The constructor nests a column (title, chips, meta, body, footer) in a row with
 * the leading view, puts that into a HoverCard, and makes two holders for the actions: one at the
 * row's end, one under it. Each resize asks actionsUnder() which holder applies, and
 * placeActions() moves the same widgets across. m_under records the current holder and must agree
 * with it.
 */
#include "admin/kit/admin_list_tile.h"

#include "admin/kit/admin_accessible.h"
#include "kit/text/name_text.h"
#include "kit/controls/hover_card.h"
#include "kit/lists/wrap_layout.h"
#include "kit/text/text_view.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
const QString kMetaSeparator = QStringLiteral("  ·  ");
const QMargins kTilePadding(14, 12, 14, 12);
} // namespace

// Both conditions must hold: 459 px with two actions gives true, 460 px with two or 459 px with
// one gives false.
bool AdminListTile::actionsUnder(int width, int actionCount) { return width < kNarrowBelow && actionCount >= 2; }

// Empty texts are dropped before joining, so "a", "", "b" gives one separator, not two, and a list
// of empty texts gives an empty string, for which the constructor adds no meta view.
QString AdminListTile::metaLine(const QStringList& meta)
{
    QStringList kept;
    for (const QString& m : meta)
        if (!m.isEmpty())
            kept << m;
    return kept.join(kMetaSeparator);
}

AdminListTile::AdminListTile(Fields fields, QWidget* parent)
    : QWidget(parent), m_actions(std::move(fields.actions))
{
    auto* content = new QWidget;
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(Spacing::m);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Spacing::xl);
    outer->addLayout(row);

    if (fields.leading)
        row->addWidget(fields.leading, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Spacing::s);
    row->addLayout(column, 1);

    m_title = new TextView(fields.title, TypeScale::titleSmall().withWeight(700));
    m_title->setMaxLines(2);
    // A title in Latin letters still starts beside the tile's icon.
    alignToRowStart(m_title);
    column->addWidget(m_title);

    if (!fields.chips.empty()) {
        auto* chips = new QWidget;
        auto* wrap = new WrapLayout(chips, Spacing::s, Spacing::s);
        wrap->setContentsMargins(0, 0, 0, 0);
        for (QWidget* chip : fields.chips)
            wrap->addWidget(chip);
        column->addWidget(chips);
    }

    const QString meta = metaLine(fields.meta);
    if (!meta.isEmpty()) {
        m_meta = new TextView(meta, TypeScale::bodySmall().withColor(Palette::textMuted));
        m_meta->setMaxLines(1);
        // A Latin meta line (an e-mail, an English name) starts under the title too.
        alignToRowStart(m_meta);
        column->addWidget(m_meta);
    }

    if (!fields.body.isEmpty()) {
        m_body = new TextView(fields.body, TypeScale::bodyMedium().withColor(Palette::textSecondary));
        if (fields.bodyLtr)
            m_body->setDirection(Qt::LeftToRight);
        alignToRowStart(m_body);
        if (fields.bodyMaxLines)
            m_body->setMaxLines(*fields.bodyMaxLines);
        column->addWidget(m_body);
    }

    if (fields.footer)
        column->addWidget(fields.footer);

    m_rowActions = new QWidget;
    m_rowActionsLayout = new QHBoxLayout(m_rowActions);
    m_rowActionsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowActionsLayout->setSpacing(Spacing::xs);
    row->addWidget(m_rowActions, 0, Qt::AlignVCenter);

    m_underActions = new QWidget;
    auto* underWrap = new WrapLayout(m_underActions, Spacing::xs, Spacing::xs);
    underWrap->setContentsMargins(0, 0, 0, 0);
    underWrap->setLineAlignment(WrapLayout::LineAlignment::end);
    outer->addWidget(m_underActions);

    // The holder is shown only now that the layout has given it a parent; showing a parentless
    // widget would open it as a window of its own.
    m_rowActions->setVisible(!m_actions.empty());
    m_underActions->setVisible(false);
    for (QWidget* a : m_actions)
        m_rowActionsLayout->addWidget(a);

    m_card = new HoverCard(content, std::move(fields.onTap), kTilePadding, Radius::field);
    // A tappable row is a button named by its title; any row is a list item.
    m_card->setAccessibleName(accessibleText(fields.title));
    setAccessibleNameAndRole(this, fields.title, QAccessible::ListItem);
    m_card->setAccentColor(Palette::brandRed);
    m_card->setAccented(fields.highlighted);
    auto* self = new QVBoxLayout(this);
    self->setContentsMargins(0, 0, 0, 0);
    self->addWidget(m_card);
}

void AdminListTile::placeActions(bool under)
{
    // m_under starts false, matching the constructor, which fills the row holder; the early return
    // keeps ordinary resizes from moving the widgets again.
    if (under == m_under)
        return;
    m_under = under;
    QLayout* target = under ? m_underActions->layout() : m_rowActionsLayout;
    // addWidget() takes the widget out of its old holder's layout and makes it a child of the new
    // holder; going through m_actions keeps the order.
    for (QWidget* a : m_actions)
        target->addWidget(a);
    m_rowActions->setVisible(!under && !m_actions.empty());
    m_underActions->setVisible(under);
}

void AdminListTile::resizeEvent(QResizeEvent* event)
{
    placeActions(actionsUnder(width(), int(m_actions.size())));
    QWidget::resizeEvent(event);
}

int AdminListTile::heightForWidth(int width) const
{
    return layout()->heightForWidth(width);
}

QSize AdminListTile::sizeHint() const
{
    // A nominal width for the hint, above kNarrowBelow; the height is what the layout needs at
    // that width.
    const int w = 600;
    return QSize(w, heightForWidth(w));
}
