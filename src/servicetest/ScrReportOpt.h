#pragma once
// The report options of a service test: a title and the test's report
// list, the list kept in a side record (CScrSideRecordPart). Saved on its
// own it is a report-options file ("*.SRO", "*.SRO-Kex" for the degas
// unit), of kind "ROpts".
#include "scriptreports/ScrRptList.h"
#include "servicetest/ScrSideRecordPart.h"

class CWnd;

class CScrReportOpt : public CScrSideRecordPart {
public:
    // The dialog in which only the reports' output marks change (the
    // editors install it); true when it ended with OK.
    using FReportListDialog = bool (*)(CWnd* pParent, CScrRptList& list);
    static void SetReportListDialog(FReportListDialog dialog);

    static constexpr WORD kAnalyzerCode = 1053;
    static constexpr WORD kDegasCode = 1622;
    static constexpr UINT IDS_SETTINGS_CAPTION = 4458;
    static constexpr UINT IDS_TITLE_LABEL = 4459;

    // The part of a test file; attaches to the parent's file and reads
    // itself.
    CScrReportOpt(int nKind, CCoordSubset* pParent);
    // A report-options file (also the import's temporary part).
    CScrReportOpt(int nKind, CFileManager* pManager, const CFileSpec& fileSpec, LONG kind);
    // Free-standing: its record only.
    CScrReportOpt(int nKind, CFileManager* pManager);
    ~CScrReportOpt() override;

    CScrRptList& GetReportList() { return m_List; }
    const CScrRptList& GetReportList() const { return m_List; }
    // The step script's registry, handed to the list (the test file calls
    // it once all its parts exist).
    void SetRecordRegistry(CScrRecordDataRegistry* pRegistry) { m_List.SetRegistry(pRegistry); }

    // The reports to print ticked in their dialog: false, and the marks
    // as they were, when it is cancelled (or none is installed). The
    // snapshot is the list's own: the part's record does not hold it.
    bool EditReportList(CWnd* pParent);

    // 1622 for the degas unit, 1053 otherwise.
    WORD GetCode() const override { return m_nKind == 1 ? kDegasCode : kAnalyzerCode; }

    // The title table and then every report's settings; the last item.
    CReportDataItemBase* AddSettingsTable(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter);

protected:
    CDataContainer& GetContent() override { return m_List; }
    CStr GetDefaultTitle() const override { return CStr(u"Script Test Report Options"); }
    CStr GetKindText() const override { return CStr(u"ROpts"); }

private:
    CScrRptList m_List;
};
