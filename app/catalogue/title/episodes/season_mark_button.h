#pragma once
// The button under the episodes' chips that marks every episode of the shown
// season watched (a done-all icon and a green text), or, once they all are,
// takes the marks back (a remove-done icon and a grey text).
#include "kit/controls/pressable.h"
#include "kit/text/text_block.h"

class SeasonMarkButton : public Pressable
{
    Q_OBJECT
public:
    static const QString kMarkText;
    static const QString kUnmarkText;

    SeasonMarkButton(bool seasonWatched, std::function<void()> onTap, QWidget* parent = nullptr);

    void setWatched(bool seasonWatched);
    QString text() const { return m_text.text(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour() const;

    bool m_watched;
    TextBlock m_text;
};
