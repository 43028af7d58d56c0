#pragma once
// One signed-in device of the account page: the device's icon badge and
// name (its raw User-Agent as the tooltip), a revoked chip, when and from
// where it signed in, and the button that ends the session.
#include "core/account/account_session.h"
#include "core/account/describe_device.h"
#include "kit/controls/hover_card.h"
#include "kit/controls/pressable.h"

#include <functional>

class StatusChip;
class TextView;

// The round sign-out button of a session tile.
class SessionRevokeButton : public Pressable
{
    Q_OBJECT
public:
    static constexpr qreal kDiameter = 40;
    static constexpr qreal kIconSize = 20;

    explicit SessionRevokeButton(std::function<void()> onTap, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {int(kDiameter), int(kDiameter)}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

class SessionTile : public HoverCard
{
    Q_OBJECT
public:
    SessionTile(const AccountSession& session, std::function<void()> onRevoke, QWidget* parent = nullptr);

    const AccountSession& session() const { return m_session; }
    const DeviceDescription& device() const { return m_device; }
    TextView* nameView() const { return m_name; }
    StatusChip* revokedChip() const { return m_revokedChip; }
    SessionRevokeButton* revokeButton() const { return m_revoke; }
    // The texts of the details line (date and time, address), as shown.
    QStringList detailTexts() const { return m_details; }

private:
    AccountSession m_session;
    DeviceDescription m_device;
    TextView* m_name = nullptr;
    StatusChip* m_revokedChip = nullptr;
    SessionRevokeButton* m_revoke = nullptr;
    QStringList m_details;
};

// The tiles of the sessions, in reading order: two columns from 640 of
// width, one below; 12 between columns and rows.
class SessionsGrid : public QWidget
{
    Q_OBJECT
public:
    explicit SessionsGrid(QWidget* parent = nullptr);

    // Owned; placed in the order added.
    void addTile(QWidget* tile);
    // The tiles in this order, owned; tiles shown before and not listed go.
    void setTiles(const QList<QWidget*>& tiles);
    int tileCount() const { return int(m_tiles.size()); }
    QWidget* tileAt(int i) const { return m_tiles.value(i); }
    int columns() const { return sessionGridColumns(width()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int place(int width, bool apply) const;
    QList<QWidget*> m_tiles;
};
