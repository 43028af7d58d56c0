#pragma once
// The panel's search box: searches on Enter with the trimmed text and when
// the text becomes empty; typing alone does not search.
#include <QWidget>
#include <functional>

class SearchField;

class AdminSearchBox : public QWidget
{
    Q_OBJECT
public:
    AdminSearchBox(const QString& hint, std::function<void(const QString&)> onSearch, bool autofocus = false,
                   QWidget* parent = nullptr);
    SearchField* field() const { return m_field; }

private:
    SearchField* m_field;
    std::function<void(const QString&)> m_onSearch;
    bool m_wasEmpty = true;
};
