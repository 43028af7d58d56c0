#pragma once
// A card of the compact hero: the slide's poster filling the card (zooming
// with the slide timer while current) under a shade, the name, the facts and,
// for a title, the play and my-list buttons. A tap elsewhere opens the title.
#include "catalogue/hero/hero_details.h"
#include "kit/media/poster_hero.h"

#include <QPointer>
#include <QWidget>

class AnimationClock;
class SecondaryButton;
class TextView;

class HeroCard : public QWidget
{
    Q_OBJECT
public:
    static const QString kMyList;

    HeroCard(const Title& slide, const std::optional<Title>& detailed, bool inMyList, AnimationClock* timer,
             HeroActions actions, QWidget* parent = nullptr);

    QString titleId() const { return m_slide.id; }
    void setCurrent(bool current);
    bool isCurrent() const { return m_current; }
    void setDetails(const std::optional<Title>& detailed, bool inMyList);
    QString metaText() const;
    bool hasButtons() const { return m_buttons != nullptr; }
    PosterHeroSpec heroSpec() const { return m_hero->spec(); }
    qreal zoom() const;

    // "★ rating  •  year  •  two genres", from the detailed copy when cached.
    static QString metaTextOf(const Title& d);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Title shown() const { return m_detailed.value_or(m_slide); }
    void buildButtons();

    Title m_slide;
    std::optional<Title> m_detailed;
    bool m_inMyList;
    QPointer<AnimationClock> m_timer;
    HeroActions m_actions;
    PosterHero* m_hero;
    TextView* m_meta;
    QWidget* m_buttons = nullptr;
    SecondaryButton* m_myListButton = nullptr;
    class QVBoxLayout* m_column;
    bool m_current = false;
    QMetaObject::Connection m_tick;
};
