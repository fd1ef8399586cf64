/*
 * Fills the gaps in the report type registry and undoes only that: the constructor installs one
 * shared creator, which turns the row it is handed into a configured CTestReportType, and the
 * destructor works from the codes noted on the way.
 */
#include "support/TestReportKinds.h"

namespace halden::test {

STestReportTypeConfig ConfigForReportKind(const SReportKindInfo& kind)
{
    STestReportTypeConfig config;
    config.nCode = kind.nCode;
    config.nDataId = kind.nDataId;
    config.nOptionKey = kind.nOptionKey;
    config.nNameId = kind.nNameId;
    config.nTitleId = kind.nTitleId;
    config.nStoredFlag = kind.nStoredFlag;
    config.strKey = CStr(kind.pszKey);
    config.nCalculateResult = 0;
    config.nSubReports = 0;
    return config;
}

std::unique_ptr<CReportTypeBase> CreateTestKindReportType(CFileManager* pManager, const CFileSpec& fileSpec,
                                                          LONG openMode, const SReportKindInfo& kind)
{
    return std::make_unique<CTestReportType>(pManager, fileSpec, openMode, ConfigForReportKind(kind));
}

CTestReportKinds::CTestReportKinds()
{
    for (const SReportKindInfo& kind : GetReportKinds()) {
        // A code is noted only if the registry accepted the creator, so rows that had one are left
        // alone.
        if (GetReportTypeCreator(kind.nCode) == nullptr && SetReportTypeCreator(kind.nCode, &CreateTestKindReportType))
            m_aFilled.push_back(kind.nCode);
    }
}

CTestReportKinds::~CTestReportKinds()
{
    for (WORD nCode : m_aFilled) {
        // A creator registered over ours in the meantime stays.
        if (GetReportTypeCreator(nCode) == &CreateTestKindReportType)
            SetReportTypeCreator(nCode, nullptr);
    }
}

} // namespace halden::test
