/*
 * Stores the report as three parts in a fixed order: the base settings, the kind's block and the
 * pressure range. GetSize, ReadData and WriteData have to agree on these parts. Settings and
 * results stay in m_calc, and the sub-report questions are answered from its pass state and three
 * plot and table switches, so their answers can change when those do.
 */
#include "reports/surface/LineFitReportType.h"

#include "core/BinaryIO.h"

using namespace NBinaryIO;

CLineFitReportType::CLineFitReportType(CLineFitIsotherm& calc, CFileManager* pManager, const CFileSpec& fileSpec,
                                       LONG openMode, const SReportKindInfo& kind, WORD nCode,
                                       BYTE nFirstPlainRange, BYTE nLastPlainRange, const SLineFitTitles& titles)
    : CReportType(pManager, fileSpec, openMode, kind.nOptionKey, nCode, kind.nNameId, kind.nTitleId,
                  kind.nStoredFlag),
      m_calc(calc),
      m_nFirstPlainRange(nFirstPlainRange),
      m_nLastPlainRange(nLastPlainRange),
      m_titles(titles)
{
}

// The copy is bound to the calc passed in, not to the one other uses, so that the two reports do
// not share settings. m_pGraph starts null again.
CLineFitReportType::CLineFitReportType(CLineFitIsotherm& calc, const CLineFitReportType& other,
                                       CCoordSubset* pOwner)
    : CReportType(other, pOwner),
      m_calc(calc),
      m_nFirstPlainRange(other.m_nFirstPlainRange),
      m_nLastPlainRange(other.m_nLastPlainRange),
      m_titles(other.m_titles)
{
}

CLineFitReportType::~CLineFitReportType() = default;

void CLineFitReportType::SetDefaults()
{
    CReportType::SetDefaults();
    m_calc.SetBlockDefaults();
    m_range.Set(0.0, 1000.0, 0);
}

DWORD CLineFitReportType::GetSize() const
{
    return CReportTypeBase::GetSize() + m_calc.GetBlockSize() + m_range.GetSize();
}

WORD CLineFitReportType::ReadData(std::istream& is)
{
    // The version selects the form of the range below, so it must already be set when ReadData is
    // called.
    const BYTE version = GetVersion();
    if (CReportTypeBase::ReadData(is) == 0 || m_calc.ReadBlock(is) == 0)
        return 0;
    // Both ends belong to the plain-range versions: with 2 and 3 as first and last, versions 2 and
    // 3 read two doubles and version 4 reads a range record.
    if (version >= m_nFirstPlainRange && version <= m_nLastPlainRange) {
        double low = 0.0;
        double high = 0.0;
        if (!ReadDouble(is, low) || !ReadDouble(is, high))
            return 0;
        m_range.Set(low, high, 0);
        return 1;
    }
    return m_range.Read(is) != 0 && is.good() ? 1 : 0;
}

WORD CLineFitReportType::WriteData(std::ostream& os)
{
    if (CReportTypeBase::WriteData(os) == 0 || m_calc.WriteBlock(os) == 0)
        return 0;
    return m_range.Write(os) != 0 ? 1 : 0;
}

bool CLineFitReportType::PrintsOverlays() const
{
    // One answer serves both plots, so the flag on either plot that is on adds overlays to
    // whichever one PrintReport draws.
    return (m_calc.HasModelPlot() && m_calc.GetModelPlot().SelectFlag(4) != 0) ||
           (m_calc.m_wIsothermPlot != 0 && m_calc.m_isothermPlot.SelectFlag(4) != 0);
}

int CLineFitReportType::GetSubReportKind(int nIndex) const
{
    return m_calc.GetPassState().SubReportKind(m_calc.m_wTable != 0, m_calc.HasModelPlot(),
                                               m_calc.m_wIsothermPlot != 0, nIndex);
}

int CLineFitReportType::GetSubReportCount() const
{
    return m_calc.GetPassState().SubReportCount(m_calc.m_wTable != 0, m_calc.HasModelPlot(),
                                                m_calc.m_wIsothermPlot != 0);
}

CStr CLineFitReportType::GetSubReportTitle(int nIndex) const
{
    const UINT suffix[4] = {kErrorPageNameId, m_titles.nTable, m_titles.nPlot, m_titles.nIsothermPlot};
    const int kind = GetSubReportKind(nIndex);
    // A negative kind must return before it can index suffix; kind 2, for example, gives the
    // report title followed by nPlot.
    if (kind < 0)
        return CStr(m_titles.nTitle);
    return CStr::Concat(CStr(m_titles.nTitle), CStr(suffix[kind]));
}

WORD CLineFitReportType::DoPlotReport(GADList& dataSets, int nCount)
{
    return m_calc.RunPass(*this, dataSets, nCount);
}
