#pragma once
// The continue-watching card: a title's poster with a play badge, the place
// to resume (season and episode, or "ادامه" / "پخش" for a film) over a thin
// progress bar, and an options button whose sheet opens the title's page or
// removes the title from continue watching. The actions come from whoever
// shows the card (the home rows, the library).
#include "core/models/title.h"
#include "kit/controls/pressable.h"
#include "kit/paint/paint_cache.h"
#include "kit/text/text_block.h"

#include <functional>

class AppNetworkImage;
class IconActionButton;

// The card's label: for a series "فصل S · قسمت E" in Persian digits; for a
// film "ادامه" when the fraction is above 0, else "پخش".
QString continueCardLabel(const Title& title, int season, int episode, double fraction);

struct ContinueCardActions
{
    std::function<void()> play;    // the player on the title alone
    std::function<void()> details; // the title's page
    std::function<void()> remove;  // forget the title's progress
};

class ContinueWatchingCard : public Pressable
{
    Q_OBJECT
public:
    static constexpr qreal kCornerRadius = 10;
    static constexpr qreal kBadgeSize = 46;

    ContinueWatchingCard(const Title& title, qreal width, int season, int episode, double fraction,
                         ContinueCardActions actions, QWidget* parent = nullptr);

    const Title& title() const { return m_title; }
    QString label() const { return m_label.text(); }
    double fraction() const { return m_fraction; }
    QWidget* optionsButton() const;
    void setActions(ContinueCardActions actions) { m_actions = std::move(actions); }
    // The sheet's two entries, as the options button opens it.
    void openOptions();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void paintCard(QPainter& p);
    PaintCache m_cache;
    Title m_title;
    qreal m_width;
    double m_fraction;
    ContinueCardActions m_actions;
    AppNetworkImage* m_poster;
    TextBlock m_label;
    Pressable* m_options;
};

// The options sheet's panel content: "جزئیات عنوان" and "حذف از ادامه‌ی
// تماشا"; each closes the sheet first, then runs its action.
class ContinueCardOptions : public QWidget
{
    Q_OBJECT
public:
    ContinueCardOptions(std::function<void()> details, std::function<void()> remove, QWidget* parent = nullptr);
    QList<Pressable*> entries() const { return m_entries; }

private:
    QList<Pressable*> m_entries;
};
