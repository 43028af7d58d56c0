#pragma once
// A title's name in large heavy letters with a soft shadow: Latin names in
// capitals with a tight line height, Persian names as they are.
#include "core/models/title.h"
#include "kit/text/text_view.h"

#include <optional>

class TitleName : public TextView
{
    Q_OBJECT
public:
    // align: Qt::AlignLeading (the start side of the layout) or Qt::AlignHCenter.
    TitleName(const Title& title, qreal fontSize, Qt::Alignment align = Qt::AlignLeading,
              std::optional<int> maxLines = std::nullopt, QWidget* parent = nullptr);

    // The shown text: the display name with Latin letters in capitals.
    static QString nameText(const Title& title);
    // 1.35 for names with right-to-left letters, 0.95 otherwise.
    static qreal lineHeightFor(const QString& name);

    // Capitals on the tight Latin line reach above it: the view keeps that
    // room above its text, so their round tops are not cut flat.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyAlignment();
    // How far the first line's letters reach above the text's top (whole pixels).
    int roomAbove() const;
    Qt::Alignment m_align;
    // The room, kept for the text it was measured for.
    mutable QString m_roomFor;
    mutable int m_room = 0;
};
