#pragma once
// Help for the tests of the surface-area code. Stand-ins of the BET (code 103) and Langmuir (code 104) report types for
// the tests of what reads surface areas through IBETSurfaceArea and
// ILangmuirSurfaceArea: each answers the area the test gives and records
// what it was asked. Clones share the prototype's record, so the test sees
// what the clones in a report-options part were asked. Header-only; the
// test executable links the report framework.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/BaseUnits.h"
#include "core/UnitTables.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportType.h"
#include "reports/framework/SurfaceAreaSource.h"
#include "support/TestSupport.h"

namespace halden::test {

// Shows small lengths (thicknesses) in one unit while it lives: 1 Å (the
// stored unit), 0 nm.
class CSmallLengthUnit {
public:
    explicit CSmallLengthUnit(short nUnit)
        : m_nOld(CBaseUnits::Instance().GetActiveUnit(SmallLength_T::Instance()))
    {
        CBaseUnits::Instance().SetActiveUnit(SmallLength_T::Instance(), nUnit);
    }
    ~CSmallLengthUnit() { CBaseUnits::Instance().SetActiveUnit(SmallLength_T::Instance(), m_nOld); }
    CSmallLengthUnit(const CSmallLengthUnit&) = delete;
    CSmallLengthUnit& operator=(const CSmallLengthUnit&) = delete;

private:
    short m_nOld;
};

// Shows a quantity type in one unit (its unit id: 32 kPa, 34 mmHg; 26
// mmol/g, 27 cm³/g STP) while it lives; its followers (the ln and log types
// of a pressure or quantity) follow it.
class CActiveUnitScope {
public:
    CActiveUnitScope(CUnitsType type, short nUnit)
        : m_type(type), m_nOld(CBaseUnits::Instance().GetActiveUnit(type))
    {
        CBaseUnits::Instance().SetActiveUnit(m_type, nUnit);
    }
    ~CActiveUnitScope() { CBaseUnits::Instance().SetActiveUnit(m_type, m_nOld); }
    CActiveUnitScope(const CActiveUnitScope&) = delete;
    CActiveUnitScope& operator=(const CActiveUnitScope&) = delete;

private:
    CUnitsType m_type;
    short m_nOld;
};

// A sample as the report framework sees it, without a file behind it: a
// path that names its overlay curves and a prompt 1 text that captions
// them. It has no report options (its data sets take the ranges of the
// report type that runs) and no collected points.
class CPointSample : public IReportSample {
public:
    CPointSample(const char16_t* path, const char16_t* prompt) : m_spec(CStr(path)), m_strPrompt(prompt) {}
    CReportOptionsBase* GetReportOptions() override { return nullptr; }
    CFileSpec GetSampleFileSpec() const override { return m_spec; }
    CPressureTableBase* GetCollectedPoints() override { return nullptr; }
    WORD PrepareDataSet(GAD& /*dataSet*/) override { return 0; }
    CStr GetPromptValue(int i) const override { return i == 1 ? m_strPrompt : CStr(); }

private:
    CFileSpec m_spec;
    CStr m_strPrompt;
};

// A data set of adsorption points in stored units (relative pressure x,
// quantity q in cm³/g STP per gram, p° = 760 mmHg), sample mass 1 g and
// the cross-sectional area sigma (nm²). The caller's list owns it.
// FillPointSet puts them into a data set a sample prepares.
inline void FillPointSet(GAD& dataSet, const std::vector<double>& x, const std::vector<double>& q,
                         double dSigma = 0.162)
{
    for (std::size_t k = 0; k < x.size() && k < q.size(); ++k)
        dataSet.GetPoints().Append(CPressureData(x[k] * 760.0, x[k], q[k], 0.0, 0));
    dataSet.SetBranchCount(0, static_cast<WORD>(std::min(x.size(), q.size())));
    dataSet.SetProperty(GAD::PROP_SAMPLE_MASS, 1.0);
    dataSet.SetProperty(GAD::PROP_CROSS_SECTION, dSigma);
}

inline GAD* NewPointSet(const std::vector<double>& x, const std::vector<double>& q, double dSigma = 0.162,
                        IReportSample* pSample = nullptr)
{
    auto* pSet = new GAD(pSample);
    FillPointSet(*pSet, x, q, dSigma);
    return pSet;
}

// The adsorption branch of a measured N2 77 K isotherm of tests/data/
// isotherms as a data set: relative pressures as the file gives them, or
// from absolute pressures in bar (x 750.0616827 mmHg, p° = 760 mmHg);
// mmol/g x 22.414 = cm³/g STP.
inline GAD* NewMeasuredSet(const std::string& fileName, bool bAbsoluteBar = false, IReportSample* pSample = nullptr)
{
    std::vector<double> x;
    std::vector<double> q;
    for (const SIsothermPoint& point : ReadMeasuredIsotherm(fileName)) {
        if (point.bDes)
            continue;
        x.push_back(bAbsoluteBar ? point.p * 750.0616827 / 760.0 : point.p);
        q.push_back(point.q * 22.414);
    }
    return NewPointSet(x, q, 0.162, pSample);
}

// A data set of adsorption points given by absolute pressure p (mmHg) and
// quantity q (cm³/g STP per gram), p° = 760 mmHg, sample mass 1 g, analysis
// temperature T (K). The caller's list owns it.
inline GAD* NewAbsolutePointSet(const std::vector<double>& p, const std::vector<double>& q, double dTemperature,
                                IReportSample* pSample = nullptr)
{
    auto* pSet = new GAD(pSample);
    for (std::size_t k = 0; k < p.size() && k < q.size(); ++k)
        pSet->GetPoints().Append(CPressureData(p[k], p[k] / 760.0, q[k], 0.0, 0));
    pSet->SetBranchCount(0, static_cast<WORD>(std::min(p.size(), q.size())));
    pSet->SetProperty(GAD::PROP_SAMPLE_MASS, 1.0);
    pSet->SetProperty(GAD::PROP_ANALYSIS_TEMPERATURE, dTemperature);
    return pSet;
}

// The adsorption points of a measured isotherm of tests/data/isotherms
// given in absolute pressures in bar, as mmHg (x 750.0616827) and cm³/g STP
// (mmol/g x 22.414), up to the highest pressure given.
inline void ReadAbsoluteIsotherm(const std::string& fileName, double dHighest, std::vector<double>& p,
                                 std::vector<double>& q)
{
    for (const SIsothermPoint& point : ReadMeasuredIsotherm(fileName)) {
        const double mmHg = point.p * 750.0616827;
        if (point.bDes || mmHg > dHighest)
            continue;
        p.push_back(mmHg);
        q.push_back(point.q * 22.414);
    }
}

// The exact BET isotherm Q = Qm C x / ((1 - x)(1 + (C - 1) x)).
inline std::vector<double> ExactBETQuantities(const std::vector<double>& x, double dC, double dQm)
{
    std::vector<double> q;
    for (double v : x)
        q.push_back(dQm * dC * v / ((1.0 - v) * (1.0 + (dC - 1.0) * v)));
    return q;
}

struct SAreaTypeRecord {
    double dArea = 0.0;
    int nAsked = 0;            // GetResultValue (BET) or GetSurfaceArea (Langmuir)
    int nCalculated = 0;       // DoPlotReport
    int nDataSets = -1;        // sets in the list last seen
    double dSampleMass = -1.0; // property 1 of data set 0 last seen
    int nPoints = -1;          // rows of data set 0 last seen
};

template <WORD Code, WORD DataId>
class CAreaTypeDouble : public CReportType {
public:
    explicit CAreaTypeDouble(std::shared_ptr<SAreaTypeRecord> pRecord)
        : CReportType(nullptr, CFileSpec(), 3, 0, Code, 6250, 6251, 1), m_pRecord(std::move(pRecord))
    {
    }
    CAreaTypeDouble(const CAreaTypeDouble& other, CCoordSubset* pOwner)
        : CReportType(other, pOwner), m_pRecord(other.m_pRecord)
    {
        AttachWithoutReading();
    }
    WORD GetCode() const override { return DataId; }
    CStr GetKey() const override { return Code == 103 ? CStr(u"BETDouble") : CStr(u"LangmuirDouble"); }
    CStr GetTitle() const override { return m_strTitle; }
    int GetSubReportCount() const override { return 1; }
    WORD DoPlotReport(GADList& dataSets, int /*nCount*/) override
    {
        ++m_pRecord->nCalculated;
        See(dataSets);
        return m_pRecord->dArea > 0.0 ? 1 : 0;
    }

    SAreaTypeRecord& Record() const { return *m_pRecord; }

protected:
    void See(GADList& dataSets) const
    {
        m_pRecord->nDataSets = dataSets.GetCount();
        if (const GAD* pSet = dataSets.GetAt(0)) {
            m_pRecord->dSampleMass = pSet->GetProperty(GAD::PROP_SAMPLE_MASS);
            m_pRecord->nPoints = pSet->GetPoints().GetCount();
        }
    }
    std::shared_ptr<SAreaTypeRecord> m_pRecord;
};

class CBETTypeDouble : public CAreaTypeDouble<103, 311>, public IBETSurfaceArea {
public:
    using CAreaTypeDouble::CAreaTypeDouble;
    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override
    {
        return std::make_unique<CBETTypeDouble>(*this, pOwner);
    }
    double GetResultValue(GADList& dataSets, int nDataSet) override
    {
        ++m_pRecord->nAsked;
        See(dataSets);
        return nDataSet == 0 ? m_pRecord->dArea : 0.0;
    }
};

class CLangmuirTypeDouble : public CAreaTypeDouble<104, 312>, public ILangmuirSurfaceArea {
public:
    using CAreaTypeDouble::CAreaTypeDouble;
    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override
    {
        return std::make_unique<CLangmuirTypeDouble>(*this, pOwner);
    }
    // The area of the last calculation: none before one.
    DSurfaceArea GetSurfaceArea() const override
    {
        ++m_pRecord->nAsked;
        return DSurfaceArea(m_pRecord->nCalculated > 0 ? m_pRecord->dArea : 0.0);
    }
};

} // namespace halden::test
