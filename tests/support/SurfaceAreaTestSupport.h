#pragma once
// Help for the tests of the surface-area code. Stand-ins of the BET (code 103) and Langmuir (code 104) report types for
// the tests of what reads surface areas through IBETSurfaceArea and
// ILangmuirSurfaceArea: each answers the area the test gives and records
// what it was asked. Clones share the prototype's record, so the test sees
// what the clones in a report-options part were asked. Header-only; the
// test executable links the report framework.
#include <memory>
#include <utility>

#include "core/BaseUnits.h"
#include "core/UnitTables.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportType.h"
#include "reports/framework/SurfaceAreaSource.h"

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
