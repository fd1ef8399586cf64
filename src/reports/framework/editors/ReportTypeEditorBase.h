#pragma once
// The part the option editors of the report types share: the form on the
// report type's settings (or on one record inside them, for an editor of a
// report's columns or of one of its plots), the fields it adds (each
// disabled while the file is read-only, unless the editor says otherwise,
// and all of them for a restricted user) and the lock of settings that lie
// in the current data location's folder.
#include <vector>

#include "platform/Types.h"
#include "ui/Editor.h"

class CContainer;
class CDataContainer;
class CReportType;
class CZVField;

class CReportTypeEditorBase : public CZVIEditor {
public:
    CReportTypeEditorBase(UINT nFormId, CContainer* pFrame, CReportType& type);
    // An editor of one record inside the type's settings: that record is the
    // edited object, whose snapshots are the editor's own, so that the
    // editor's revert and close leave the snapshot of the type's option
    // editor alone.
    CReportTypeEditorBase(UINT nFormId, CContainer* pFrame, CReportType& type, CDataContainer& edited);
    // Whether option key 9 is on and the settings' file lies in the folder
    // of the current data location, compared canonical: the sub-report
    // checks and the columns are then locked.
    bool IsLocked() const;

protected:
    // Registers the field with the view (and the read-only rule unless
    // bReadOnlyRule is false).
    template <class F>
    F* Add(F* pField, bool bReadOnlyRule = true)
    {
        AddField(pField);
        if (bReadOnlyRule)
            DisableFieldWhenReadOnly(pField, true, true);
        m_fields.push_back(pField);
        return pField;
    }
    // Attaches the fields added, refreshes their states and disables them
    // all for a restricted user.
    void Finish();

    std::vector<CZVField*> m_fields;

private:
    CReportType& m_editedType;
};
