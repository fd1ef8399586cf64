#pragma once
// The summary report of a service test: named variables computed from the
// recorded data and sub-reports that each print a formula over them with
// a pass or fail verdict. Printed, it adds a bold heading with its name and
// then the results of every sub-report whose show-if conditions hold.
//
// Stored record, version 1 (after the version byte; little-endian): the
// name (CStr record), u8 output flag, u32 variable count, u32 sub-report
// count, the variables' records and then the sub-reports' records, each
// with its own version byte.
//
// The counts come from outside: a count that the bytes left cannot hold
// fails the read before anything is made, and an entry that does not read
// fails the whole read (the report must not be saved over the file that
// still holds what it lost).
#include <cstdint>
#include <memory>
#include <vector>

#include "scriptreports/ScrRpt.h"
#include "scriptreports/ScrRptSummaryVar.h"
#include "scriptreports/ScrSummarySubRpt.h"

class CScrRptSummary : public CScrRpt {
public:
    static constexpr UINT IDS_DEFAULT_NAME = 5047;
    static constexpr UINT IDS_OUTPUT_LABEL = 4438;

    explicit CScrRptSummary(int nInstrumentKind);
    ~CScrRptSummary() override;
    CScrRptSummary(const CScrRptSummary&) = delete;
    CScrRptSummary& operator=(const CScrRptSummary&) = delete;

    // "<text>-Copy", with n above 0 followed by n.
    static CStr MakeCopyName(const CStr& text, std::int32_t n);

    int GetInstrumentKind() const { return m_nKind; }
    void SetName(const CStr& name) { m_Name = name; }
    CStr* GetNameValue() { return &m_Name; }

    const std::vector<std::unique_ptr<CScrRptSummaryVar>>& GetVariables() const { return m_Variables; }
    std::vector<std::unique_ptr<CScrRptSummaryVar>>& GetVariables() { return m_Variables; }
    const std::vector<std::unique_ptr<CScrSummarySubRpt>>& GetSubReports() const { return m_SubReports; }
    std::vector<std::unique_ptr<CScrSummarySubRpt>>& GetSubReports() { return m_SubReports; }
    // A new entry owned by this summary, with its defaults (not listed).
    std::unique_ptr<CScrRptSummaryVar> NewVariable() { return std::make_unique<CScrRptSummaryVar>(m_nKind, this); }
    std::unique_ptr<CScrSummarySubRpt> NewSubReport() { return std::make_unique<CScrSummarySubRpt>(m_nKind, this); }

    // ---- record ----------------------------------------------------------------------------
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    // ---- report ----------------------------------------------------------------------------
    std::unique_ptr<CScrRpt> Clone() const override;
    short GetKindCode() const override { return KIND_SUMMARY; }
    CStr GetTitle() const override { return m_Name; }
    bool IsEditable() const override { return true; }
    // The dialog on a snapshot: Cancel restores the summary.
    bool Edit(CWnd* pParent, CScrRecordDataRegistry* pRegistry) override;
    CReportDataItemBase* AddSettingsTable(CReportTypeData& page, CReportModel& model,
                                          CReportDataItemBase* pAfter) override;
    CWnd* CreateView(CWnd* pParent, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                     CScrRecordDataRegistry* pRegistry, CScrCollectedData* pData, CSampleLog* pLog) override;
    // Nothing without a registry holding a record set or without recorded
    // data; the list flag lays the sub-reports out as list rows.
    CReportDataItemBase* AddResults(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                    CScrRecordDataRegistry* pRegistry, CScrCollectedData* pData, CSampleLog* pLog,
                                    bool bList) override;
    bool AnyItemShown(CScrCollectedData* pData) override;

private:
    int m_nKind;
    CStr m_Name;
    std::vector<std::unique_ptr<CScrRptSummaryVar>> m_Variables;
    std::vector<std::unique_ptr<CScrSummarySubRpt>> m_SubReports;
};

