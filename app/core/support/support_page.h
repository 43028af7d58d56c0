#pragma once
// The support page: the user's tickets page by page under the panel that
// starts a new one (tickets_page.h); a tap on a ticket opens it.
#include <QPointer>
#include <QString>
#include <QWidget>

class PageScaffold;
class PagedList;
class QVBoxLayout;

class SupportPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kMaxContentWidth = 860;
    static constexpr int kCardGap = 10;
    static constexpr int kHeaderGap = 16;

    explicit SupportPage(QString title = QStringLiteral("پشتیبانی"), QWidget* parent = nullptr);

    PageScaffold* frame() const { return m_frame; }
    PagedList* list() const { return m_list; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void attach();

    bool m_attached = false;
    PageScaffold* m_frame;
    QWidget* m_body;
    QVBoxLayout* m_bodyLayout;
    QPointer<PagedList> m_list;
};
