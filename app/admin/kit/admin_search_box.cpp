/*
 * Wraps a SearchField with two callbacks: one watches the edited text for the moment it becomes
 * empty, the other runs the search when a text is submitted.
 */
#include "admin/kit/admin_search_box.h"

#include "kit/controls/search_field.h"

#include <QVBoxLayout>

AdminSearchBox::AdminSearchBox(const QString& hint, std::function<void(const QString&)> onSearch, bool autofocus,
                               QWidget* parent)
    : QWidget(parent), m_onSearch(std::move(onSearch))
{
    m_field = new SearchField(
        hint,
        [this](const QString& text) {
            const bool empty = text.isEmpty();
            // m_wasEmpty starts true, so only a change from text to nothing counts: "a" then ""
            // searches once, another "" does not.
            const bool becameEmpty = empty && !m_wasEmpty;
            m_wasEmpty = empty;
            if (becameEmpty && m_onSearch)
                m_onSearch(QString());
        },
        [this](const QString& text) {
            if (m_onSearch)
                m_onSearch(text.trimmed());
        },
        autofocus);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_field);
}
