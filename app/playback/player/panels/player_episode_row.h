#pragma once
// One episode in the player's episodes panel: "قسمت E" (brand red when it is
// the current one), the season, an equaliser on the current row, and one
// chip per version that plays it.
#include "core/models/models_enums.h"
#include "core/models/title.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class PlayerController;

class PlayerEpisodeRow : public QWidget
{
    Q_OBJECT
public:
    PlayerEpisodeRow(PlayerController* controller, EpisodeLinks group, std::optional<Link> current, AudioPref audio,
                     QWidget* parent = nullptr);

    bool isCurrent() const { return m_current; }
    // The versions' chip texts, in order.
    QStringList chipTexts() const { return m_chipTexts; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_current = false;
    QStringList m_chipTexts;
};

// A version chip's first text: the quality in upper case, or "لینک" without one.
QString versionChipText(const Link& link);
// Its second text: "زیرنویس" and/or "دوبله" joined with " + " (empty for neither).
QString versionChipKinds(const Link& link);
