#pragma once
// A configurable report type for the report-framework tests and for the
// tests of the issues that build on it: its code, data id, key, answers of
// WantsAllDataSets and DoPlotReport, and the messages it adds while it
// calculates are the test's choice. Header-only; the test executable links
// the report framework.
#include <memory>
#include <vector>

#include "reports/framework/GAD.h"
#include "reports/framework/ReportType.h"

namespace halden::test {

struct STestReportTypeConfig {
    WORD nCode = 103;
    WORD nDataId = 311;
    int nOptionKey = 0;
    UINT nNameId = 6250;
    UINT nTitleId = 6251;
    WORD nStoredFlag = 1;
    CStr strKey = CStr(u"TestReportType");
    bool bWantsAll = false;
    WORD nCalculateResult = 1;
    int nSubReports = 1;
    std::vector<CStr> aMessages;   // added by every calculation
};

class CTestReportType : public CReportType {
public:
    // A free-standing type (no file).
    explicit CTestReportType(STestReportTypeConfig config = {})
        : CReportType(nullptr, CFileSpec(), 3, config.nOptionKey, config.nCode, config.nNameId, config.nTitleId,
                      config.nStoredFlag),
          m_Config(std::move(config))
    {
    }
    // A prototype on a file, attached to it.
    CTestReportType(CFileManager* pManager, const CFileSpec& spec, LONG openMode, STestReportTypeConfig config)
        : CReportType(pManager, spec, openMode, config.nOptionKey, config.nCode, config.nNameId, config.nTitleId,
                      config.nStoredFlag),
          m_Config(std::move(config))
    {
        AttachToFile();
    }
    CTestReportType(const CTestReportType& other, CCoordSubset* pOwner)
        : CReportType(other, pOwner), m_Config(other.m_Config), m_nSetting(other.m_nSetting)
    {
        AttachWithoutReading();
    }

    WORD GetCode() const override { return m_Config.nDataId; }
    CStr GetKey() const override { return m_Config.strKey; }
    CStr GetTitle() const override { return m_strTitle; }
    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override
    {
        return std::make_unique<CTestReportType>(*this, pOwner);
    }
    int GetSubReportCount() const override { return m_Config.nSubReports; }
    bool WantsAllDataSets() const override { return m_Config.bWantsAll; }
    WORD DoPlotReport(GADList& /*dataSets*/, int nCount) override
    {
        m_nLastCount = nCount;
        for (const CStr& message : m_Config.aMessages)
            AddError(message);
        return m_Config.nCalculateResult;
    }

    // A setting of the kind's own, stored after the base block.
    void SetDefaults() override { m_nSetting = 7; }
    DWORD GetSize() const override { return CReportType::GetSize() + 2; }
    WORD ReadData(std::istream& is) override
    {
        if (!CReportType::ReadData(is))
            return 0;
        unsigned char bytes[2] = {};
        if (!is.read(reinterpret_cast<char*>(bytes), 2))
            return 0;
        m_nSetting = static_cast<WORD>(bytes[0] | (bytes[1] << 8));
        return 1;
    }
    WORD WriteData(std::ostream& os) override
    {
        if (!CReportType::WriteData(os))
            return 0;
        const char bytes[2] = {static_cast<char>(m_nSetting & 0xFF), static_cast<char>(m_nSetting >> 8)};
        os.write(bytes, 2);
        return os.good() ? 1 : 0;
    }

    STestReportTypeConfig m_Config;
    WORD m_nSetting = 7;
    int m_nLastCount = -1;
};

} // namespace halden::test
