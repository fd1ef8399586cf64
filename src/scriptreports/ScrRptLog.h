#pragma once
// The log report of a service test: prints the test file's sample log as
// its three-column table (date, time, text). It has no items and no
// settings dialog; its settings are the title and the output flag. During
// a run its single entry shows the log live (CScrRptLogView, editors).
//
// Stored record, version 2 (after the version byte; little-endian): the
// title (CStr record), u16 output flag. Version 1 keeps the title as 64
// narrow characters (zero-padded) and is written back as version 2.
#include <cstdint>
#include <memory>

#include "scriptreports/ScrRpt.h"

class CScrRptLog : public CScrRpt {
public:
    static constexpr UINT IDS_DEFAULT_TITLE = 4498;
    static constexpr UINT IDS_TITLE_LABEL = 4436;
    static constexpr UINT IDS_OUTPUT_LABEL = 4438;
    static constexpr std::size_t kNarrowTitle = 64;

    CScrRptLog();
    CScrRptLog(const CScrRptLog& other);
    ~CScrRptLog() override;

    void SetTitle(const CStr& title) { m_Title = title; }

    // ---- record ----------------------------------------------------------------------------------------
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return 2; }

    // ---- report ----------------------------------------------------------------------------------------
    std::unique_ptr<CScrRpt> Clone() const override;
    short GetKindCode() const override { return KIND_LOG; }
    CStr GetTitle() const override { return m_Title; }
    CReportDataItemBase* AddSettingsTable(CReportTypeData& page, CReportModel& model,
                                          CReportDataItemBase* pAfter) override;
    CWnd* CreateView(CWnd* pParent, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                     CScrRecordDataRegistry* pRegistry, CScrCollectedData* pData, CSampleLog* pLog) override;
    // Nothing while suppressed (`pAfter` comes back); else the sample log's
    // table after `pAfter`. Without a log nothing is added either.
    CReportDataItemBase* AddResults(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                    CScrRecordDataRegistry* pRegistry, CScrCollectedData* pData, CSampleLog* pLog,
                                    bool bSuppress) override;
    bool AnyItemShown(CScrCollectedData*) override { return true; }
    // The live view of the sample log in the pane; none until the editors
    // library is installed.
    virtual CWnd* CreateLogView(CWnd* pParent, CWnd* pPane, std::int32_t left, std::int32_t top, std::int32_t right,
                                std::int32_t bottom, void* pUnused1, void* pUnused2, CSampleLog* pLog);

private:
    CStr m_Title;
};

