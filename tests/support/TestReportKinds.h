#pragma once
// Report kinds for tests that need the program's registered report list but
// link only the libraries below the report types: while a CTestReportKinds
// lives, every row of the kinds table without a creator is made as a
// CTestReportType with that row's code, data id, key, texts, option key and
// stored flag. The fuzz targets link it too (no GoogleTest in here).
#include <memory>
#include <utility>
#include <vector>

#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportList.h"
#include "support/TestReportType.h"

namespace halden::test {

// The test type's settings for a row of the kinds table: no sub-reports,
// and a calculation that answers 0.
STestReportTypeConfig ConfigForReportKind(const SReportKindInfo& kind);

// The creator that stands for a kind: a CTestReportType on the template
// file, attached to it.
std::unique_ptr<CReportTypeBase> CreateTestKindReportType(CFileManager* pManager, const CFileSpec& fileSpec,
                                                          LONG openMode, const SReportKindInfo& kind);

class CTestReportKinds {
public:
    // Fills the rows that have no creator.
    CTestReportKinds();
    // Takes back the creators it put in that are still there.
    ~CTestReportKinds();
    CTestReportKinds(const CTestReportKinds&) = delete;
    CTestReportKinds& operator=(const CTestReportKinds&) = delete;

    // The codes it filled.
    const std::vector<WORD>& GetFilledCodes() const { return m_aFilled; }

private:
    std::vector<WORD> m_aFilled;
};

// Keeps the creators of every row of the kinds table as they are when it is
// made and puts them back when it goes: for tests that register a library's
// report kinds (all of its rows) and must leave the registry as they found
// it. (Inline: the tests that use it need not link the stand-in kinds.)
class CReportCreatorsKept {
public:
    CReportCreatorsKept()
    {
        for (const SReportKindInfo& kind : GetReportKinds())
            m_aKept.emplace_back(kind.nCode, GetReportTypeCreator(kind.nCode));
    }
    ~CReportCreatorsKept()
    {
        for (const auto& [nCode, pCreate] : m_aKept)
            SetReportTypeCreator(nCode, pCreate);
    }
    CReportCreatorsKept(const CReportCreatorsKept&) = delete;
    CReportCreatorsKept& operator=(const CReportCreatorsKept&) = delete;

private:
    std::vector<std::pair<WORD, ReportTypeCreator>> m_aKept;
};

} // namespace halden::test
