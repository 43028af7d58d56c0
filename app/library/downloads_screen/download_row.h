#pragma once
// One download on the downloads screen: its heading, meta line, progress bar
// and status line, the action of its state and the "بیشتر" menu. Updated in
// place with each notification of the manager.
#include "library/downloads_screen/download_row_texts.h"
#include "library/downloads/download_item.h"

#include <QWidget>

class IconActionButton;
class IconLabelButton;
class LinearProgress;
class TextView;

// The bar under a row's texts: a value or the moving indeterminate bar.
class DownloadRowBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 4;
    explicit DownloadRowBar(QWidget* parent = nullptr);
    void setBar(DownloadRowTexts::Bar bar, double value, const QColor& colour);
    DownloadRowTexts::Bar bar() const { return m_bar; }
    double value() const { return m_value; }
    QSize sizeHint() const override { return {120, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    DownloadRowTexts::Bar m_bar = DownloadRowTexts::Bar::none;
    double m_value = 0;
    QColor m_colour;
    LinearProgress* m_moving = nullptr;
};

class DownloadRow : public QWidget
{
    Q_OBJECT
public:
    // With a heading text the row shows it; empty: "فصل <s> · قسمت <e>".
    DownloadRow(const DownloadItem& item, const QString& heading = QString(), QWidget* parent = nullptr);

    void setItem(const DownloadItem& item);
    const DownloadItem& item() const { return m_item; }
    const DownloadRowTexts& texts() const { return m_texts; }

    TextView* headingView() const { return m_heading; }
    TextView* metaView() const { return m_meta; }
    TextView* statusView() const { return m_status; }
    DownloadRowBar* barView() const { return m_bar; }
    IconLabelButton* actionButton() const { return m_action; }
    IconActionButton* moreButton() const { return m_more; }

    // The menu's entries, in order.
    static QStringList menuLabels();
    // Runs the state's action, and one of the menu's entries ("title", "copy", "delete").
    void runAction();
    void runMenuEntry(const QString& value);
    // Opens the "بیشتر" menu.
    void openMenu();

private:
    void apply(bool force);

    DownloadItem m_item;
    QString m_headingText;
    DownloadRowTexts m_texts;
    TextView* m_heading;
    TextView* m_meta;
    DownloadRowBar* m_bar;
    TextView* m_status;
    IconLabelButton* m_action;
    IconActionButton* m_more;
};
