#pragma once
// The title editor's scrolling column for its pair of records: built once,
// then updated in place by every reload (unchanged parts stay, changed ones
// are rebuilt in their slots, new rows enter). While the pointer is over the
// column nothing moves under it: a row that went leaves a fading gap and the
// action bar keeps the slot of a button that went, until the pointer leaves.
#include "admin/title_editor/admin_title_editor.h"

#include <QPointer>
#include <QScrollArea>

class AdminActionButton;
class HeldColumn;
class PointerHold;

// The action buttons of the editor, every one acting on the page.
class TitleEditorActionBar : public QWidget
{
    Q_OBJECT
public:
    explicit TitleEditorActionBar(AdminTitleEditor* editor, QWidget* parent = nullptr);
    // "باز کردن قفل" only while a field is locked; while held its slot stays when it goes.
    void setUnlockShown(bool shown, bool held);
    void release();
    AdminActionButton* unlockButton() const { return m_unlock; }

private:
    AdminActionButton* m_unlock = nullptr;
};

class TitleEditorView : public QScrollArea
{
    Q_OBJECT
public:
    TitleEditorView(AdminTitleEditor* editor, const TitleRecords& records, QWidget* parent = nullptr);

    // Takes a later pair in place.
    void setRecords(const TitleRecords& records);
    HeldColumn* column() const { return m_column; }
    TitleEditorActionBar* actionBar() const { return m_bar; }
    // Whether the pointer is over the column (a dialog over it or not), so that nothing may move under it.
    bool isPointerOver() const;

private:
    QPointer<AdminTitleEditor> m_editor;
    HeldColumn* m_column = nullptr;
    TitleEditorActionBar* m_bar = nullptr;
    PointerHold* m_hold = nullptr;
};
