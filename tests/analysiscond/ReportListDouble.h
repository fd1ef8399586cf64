#pragma once
// A report list for the pressure-table tests: (code, point-selection word)
// pairs in list order, standing for the report framework's registered list.
#include <memory>
#include <utility>
#include <vector>

#include "analysiscond/ReportListLink.h"
#include "storage/FileSubsystem.h"

namespace anltest {

struct SReportTypeEntry {
    WORD nCode = 0;
    WORD nPointSelection = 0;
};

class CTestReportList : public IFileTypeReportList, public IReportList {
public:
    CTestReportList() = default;
    explicit CTestReportList(std::vector<SReportTypeEntry> entries) : m_Entries(std::move(entries)) {}

    int GetTypeCount() const override { return static_cast<int>(m_Entries.size()); }
    WORD GetTypeCode(int index) const override { return InRange(index) ? m_Entries[Pos(index)].nCode : 0; }
    WORD GetPointSelection(int index) const override
    {
        return InRange(index) ? m_Entries[Pos(index)].nPointSelection : 0;
    }
    void RemoveTypeAt(int index) override
    {
        if (InRange(index))
            m_Entries.erase(m_Entries.begin() + index);
    }
    std::unique_ptr<IReportList> CloneList() const override { return std::make_unique<CTestReportList>(m_Entries); }

    void SetOwnsEntries(WORD) override {}
    void RemoveAll() override { m_Entries.clear(); }
    std::unique_ptr<IReportList> NewSharedList() const override { return CloneList(); }

private:
    bool InRange(int index) const { return index >= 0 && index < GetTypeCount(); }
    static std::size_t Pos(int index) { return static_cast<std::size_t>(index); }
    std::vector<SReportTypeEntry> m_Entries;
};

// The point-selecting report types of the program's registered list, in its
// order: summary, BET, Langmuir, t-plot, BJH adsorption and desorption,
// Horvath-Kawazoe, Dubinin, MP.
inline const CTestReportList& PointSelectingReportList()
{
    static const CTestReportList s_list({
        {REPORT_CODE_SUMMARY, 1},
        {REPORT_CODE_BET, 1},
        {REPORT_CODE_LANGMUIR, 1},
        {REPORT_CODE_TPLOT, 1},
        {REPORT_CODE_BJH_ADS, 1},
        {REPORT_CODE_BJH_DES, 1},
        {REPORT_CODE_HK, 1},
        {REPORT_CODE_DUBININ, 1},
        {REPORT_CODE_MP, 1},
    });
    return s_list;
}

// Registers that list for data id 300 (tests run without a file subsystem).
inline bool RegisterPointSelectingReportList()
{
    NReportListLink::SetFileTypeData(NReportListLink::kPressureTableDataId, &PointSelectingReportList());
    return true;
}

} // namespace anltest
