/*
 * Gives the option editors of report types a common set-up and a common lock test. A derived
 * editor adds its fields through Add and then calls Finish once they are all there.
 */
#include "reports/framework/editors/ReportTypeEditorBase.h"

#include "reports/framework/ReportEditRules.h"
#include "reports/framework/ReportType.h"
#include "ui/ZVField.h"

CReportTypeEditorBase::CReportTypeEditorBase(UINT nFormId, CContainer* pFrame, CReportType& type)
    : CZVIEditor(nFormId, pFrame, &type, type.GetHub(), nullptr), m_editedType(type)
{
}

CReportTypeEditorBase::CReportTypeEditorBase(UINT nFormId, CContainer* pFrame, CReportType& type,
                                             CDataContainer& edited)
    : CZVIEditor(nFormId, pFrame, &edited, type.GetHub(), nullptr), m_editedType(type)
{
}

void CReportTypeEditorBase::Finish()
{
    AttachFields();
    RefreshFieldStates();
    // This comes after the refresh, which could otherwise enable fields again. It reaches only
    // fields added through Add.
    if (IsRestrictedUser())
        for (CZVField* pField : m_fields)
            pField->Enable(false);
}

bool CReportTypeEditorBase::IsLocked() const { return IsSecuredDataFile(m_editedType.GetFileSpec()); }
