#pragma once
// The conditions of a service test: a title and the step script the test
// runs, the script kept in a side record (CScrSideRecordPart). Saved on
// its own it is a conditions file ("*.SAC", "*.SAC-Kex" for the degas
// unit), of kind "AnlCond".
#include "scripts/ScrAnlScript.h"
#include "servicetest/ScrSideRecordPart.h"

class CScrAnalysisCond : public CScrSideRecordPart {
public:
    static constexpr WORD kAnalyzerCode = 1052;
    static constexpr WORD kDegasCode = 1621;
    static constexpr UINT IDS_SETTINGS_CAPTION = 4446;
    static constexpr UINT IDS_TITLE_LABEL = 4448;

    // The part of a test file; attaches to the parent's file and reads
    // itself.
    CScrAnalysisCond(int nKind, CCoordSubset* pParent);
    // A conditions file.
    CScrAnalysisCond(int nKind, CFileManager* pManager, const CFileSpec& fileSpec, LONG kind);
    // Free-standing: its record only.
    CScrAnalysisCond(int nKind, CFileManager* pManager);
    ~CScrAnalysisCond() override;

    CScrAnlScript& GetScript() { return m_Script; }
    const CScrAnlScript& GetScript() const { return m_Script; }
    CScrRecordDataRegistry* GetRecordDataRegistry() { return m_Script.GetRecordDataRegistry(); }

    // 1621 for the degas unit, 1052 otherwise.
    WORD GetCode() const override { return m_nKind == 1 ? kDegasCode : kAnalyzerCode; }

    // The title table and then the script's step table; the last item.
    CReportDataItemBase* AddSettingsTable(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter);

protected:
    CDataContainer& GetContent() override { return m_Script; }
    CStr GetDefaultTitle() const override { return CStr(u"Script Test Conditions"); }
    CStr GetKindText() const override { return CStr(u"AnlCond"); }

private:
    CScrAnlScript m_Script;
};
