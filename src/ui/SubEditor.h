#pragma once
// CSubEditor: a group of fields of one view that belong together (a pair of
// minimum and maximum fields, a grid with its buttons, a panel of an editor),
// so that they can be enabled, hidden, checked and refreshed together. The
// view owns both the fields and the sub-editor; the sub-editor only lists
// its fields. A sub-editor must be destroyed while its view exists.
#include <vector>

#include "platform/Types.h"

class CZVBaseView;
class CZVField;

class CSubEditor {
public:
    // Registers the sub-editor with its owner (which may be null).
    explicit CSubEditor(CZVBaseView* pOwner);
    // Removes the sub-editor from its owner's list (unless the owner is
    // being destroyed).
    virtual ~CSubEditor();
    CSubEditor(const CSubEditor&) = delete;
    CSubEditor& operator=(const CSubEditor&) = delete;

    // Brings the fields up to date; nothing here.
    virtual void Refresh();
    virtual void EnableAll();
    virtual void DisableAll();
    virtual void HideAll();
    // True at the first field that is modified.
    virtual bool AnyModified();
    // True at the first field that has an error; later fields are not asked.
    virtual bool AnyHasError();
    // Field-state rules, forwarded to the owner view.
    virtual void DisableFieldOnStateRestricted(CZVField* pField, bool bFlag, WORD nStateMask);
    virtual void DisableFieldWhenReadOnly(CZVField* pField, bool bFlag1, bool bFlag2);

    CZVBaseView* GetOwner() const { return m_pOwner; }
    // Appends the field to the list and registers it with the owner view;
    // the registered field (an earlier one with the same id, if any).
    CZVField* AddField(CZVField* pField);
    // The listed field with that control id, or null.
    CZVField* FindField(UINT nID) const;
    const std::vector<CZVField*>& GetFields() const { return m_Fields; }

protected:
    CZVBaseView* m_pOwner;
    std::vector<CZVField*> m_Fields;
};
