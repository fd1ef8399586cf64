#pragma once
// Samples and data sets for the isotherm report's tests: a sample that
// offers its collected-data values directly (IIsothermSampleData), and data
// sets built from rows of (absolute pressure, relative pressure, quantity).
#include <memory>
#include <vector>

#include "numerics/Table2D.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportOptions.h"
#include "reports/listing/IsothermChecks.h"
#include "reports/listing/IsothermReportType.h"

namespace halden::test {

struct SIsoRow {
    double p;   // mmHg
    double r;   // p/Po
    double q;   // cm³ STP (per gram with mass 1)
};

class CIsoSample : public IReportSample, public IIsothermSampleData {
public:
    explicit CIsoSample(const char16_t* path = u"/data/sample.SMP") : m_Spec(CStr(path)) {}

    // ---- IReportSample ----
    CReportOptionsBase* GetReportOptions() override { return m_pOptions.get(); }
    CFileSpec GetSampleFileSpec() const override { return m_Spec; }
    CPressureTableBase* GetCollectedPoints() override { return nullptr; }
    WORD PrepareDataSet(GAD& /*dataSet*/) override { return 0; }
    double GetAnalysisTemperature() const override { return 77.35; }
    const Table2D* GetPropertyTable() const override { return m_bPropertyTable ? &m_Table : nullptr; }

    // ---- IIsothermSampleData ----
    void GetFreeSpaceTerms(double& first, double& second) const override
    {
        first = m_dFirst;
        second = m_dSecond;
    }
    WORD GetFreeSpaceMode() const override { return m_nMode; }
    WORD GetPoReadingCount() const override { return static_cast<WORD>(m_aPo.size()); }
    WORD GetPoReadingTag(WORD nIndex) const override { return static_cast<WORD>(10 * (nIndex + 1)); }
    double GetPoAtTag(WORD nTag) const override
    {
        const std::size_t i = nTag / 10 - 1;
        return i < m_aPo.size() ? m_aPo[i] : 0.0;
    }
    bool GetPsatTableLimits(double& first, double& last) const override
    {
        first = m_dPsatFirst;
        last = m_dPsatLast;
        return true;
    }
    double GetAdsorptiveMolWeight() const override { return m_dMolWeight; }
    bool SkipsFreeSpaceCheck() const override { return m_bSkipFreeSpace; }

    // Report options whose list holds clones of the prototypes.
    void UseReportList(const CReportListBase& prototypes)
    {
        m_pOptions = std::make_unique<CGasAdsReportOpt>(static_cast<CCoordSubset*>(nullptr), &prototypes);
        m_pOptions->SetReportSample(this);
    }

    CFileSpec m_Spec;
    std::unique_ptr<CGasAdsReportOpt> m_pOptions;
    Table2D m_Table;   // empty: every lookup gives 1
    bool m_bPropertyTable = true;
    double m_dFirst = 10.0;
    double m_dSecond = 32.0;
    WORD m_nMode = 0;
    std::vector<double> m_aPo{760.0, 760.0};
    double m_dPsatFirst = 700.0;
    double m_dPsatLast = 800.0;
    double m_dMolWeight = 28.0134;
    bool m_bSkipFreeSpace = false;
};

// A data set of the sample with the rows, nAds of them on the adsorption
// branch and the rest on the desorption branch, sample mass 1 g.
inline GAD* IsoSet(CIsoSample* pSample, const std::vector<SIsoRow>& rows, WORD nAds)
{
    auto* pSet = new GAD(pSample);
    for (const SIsoRow& row : rows)
        pSet->GetPoints().Append(CPressureData(row.p, row.r, row.q, 0.0, 0));
    pSet->SetBranchCount(0, nAds);
    pSet->SetBranchCount(1, static_cast<WORD>(rows.size() - nAds));
    pSet->SetProperty(GAD::PROP_SAMPLE_MASS, 1.0);
    pSet->SetProperty(GAD::PROP_CROSS_SECTION, 0.162);
    return pSet;
}

// A sound isotherm: 5 adsorption points and 3 desorption points on the same
// curve q = 100 r / (0.1 + r), the desorption points at pressures of
// adsorption points (where the smooth curve passes exactly).
inline std::vector<SIsoRow> SoundRows()
{
    std::vector<SIsoRow> rows;
    for (double r : {0.05, 0.1, 0.2, 0.4, 0.9, 0.4, 0.2, 0.1})
        rows.push_back({r * 760.0, r, 100.0 * r / (0.1 + r)});
    return rows;
}

inline std::unique_ptr<Isotherm> NewIsotherm()
{
    return std::make_unique<Isotherm>(nullptr, CFileSpec(), 3, *FindReportKind(RC_ISOTHERM));
}

} // namespace halden::test
