/*
 * Gives an interactive editor its own data sets and keeps its panes in step with the report's
 * settings. Construction copies the data sets, puts snapshots in place of the samples of all but
 * the first, and calculates once over the copies. After that a picked range goes through
 * ApplyRange, which stores nothing while AcceptsRange says no, and UpdatePanes calculates before
 * it redraws, so that the panes show results of the settings in force.
 */
#include "reports/surface/editors/InteractiveEditorBase.h"

#include "reports/framework/ReportEditRules.h"
#include "sample/GasAdsSample.h"

CSampleSnapshot::CSampleSnapshot(const IReportSample* pSample)
    : m_spec(pSample != nullptr ? pSample->GetSampleFileSpec() : CFileSpec()),
      m_strPrompt(pSample != nullptr ? pSample->GetPromptValue(1) : CStr())
{
    const auto* pGas = dynamic_cast<const CGasAdsSample*>(pSample);
    if (pGas == nullptr)
        return;
    // The sample is opened again from its file and kept only if it is valid and has report
    // options; otherwise m_pOwn stays null and GetReportOptions returns null.
    auto pOwn = std::make_unique<CGasAdsSample>(pGas->GetManager(), m_spec, CSampleBase::MODE_SHARED);
    if (pOwn->IsValid() && pOwn->GetReportOptions() != nullptr)
        m_pOwn = std::move(pOwn);
}

CSampleSnapshot::~CSampleSnapshot() = default;

CReportOptionsBase* CSampleSnapshot::GetReportOptions()
{
    return m_pOwn ? m_pOwn->GetReportOptions() : nullptr;
}

SInteractiveSets::SInteractiveSets(CReportType& type, const GADList& dataSets) : m_typeTarget(type, m_sets)
{
    for (WORD i = 0; i < dataSets.GetCount(); ++i) {
        const GAD* pFrom = dataSets.GetAt(i);
        if (pFrom == nullptr)
            continue;
        IReportSample* pSample = pFrom->GetSample();
        // The set at index 0 keeps the caller's sample; with three non-null sets, two snapshots
        // are made. They are held by pointer, so the addresses given to the copies stay good when
        // the vector grows.
        if (i > 0) {
            m_snapshots.push_back(std::make_unique<CSampleSnapshot>(pSample));
            pSample = m_snapshots.back().get();
        }
        auto pCopy = std::make_unique<GAD>(pSample);
        for (int k = 0; k < GAD::kPropertyCount; ++k)
            pCopy->SetProperty(k, pFrom->GetProperty(k));
        pCopy->SetBranchCount(0, pFrom->GetBranchCount(0));
        pCopy->SetBranchCount(1, pFrom->GetBranchCount(1));
        pCopy->SetAdsorptive(pFrom->GetAdsorptive());
        pCopy->CopyPoints(pFrom->GetPoints());
        // Once the list has taken the copy, the unique_ptr lets go of it; a refused copy is
        // deleted here.
        if (m_sets.Append(pCopy.get()))
            (void)pCopy.release();
    }
}

const CPressureData* SInteractiveSets::IsothermRow(std::size_t nIndex, const CReportType& type, bool& bSelected) const
{
    bSelected = false;
    const GAD* pSet = m_sets.GetCount() > 0 ? m_sets.GetAt(0) : nullptr;
    return pSet != nullptr ? pSet->GetAdsorptionRow(nIndex, type, bSelected) : nullptr;
}

CRangeEditorBase::CRangeEditorBase(UINT nFormId, CContainer* pFrame, CReportType& type, GADList& dataSets)
    : CZVIEditor(nFormId, pFrame, &type, type.GetHub(), nullptr), SInteractiveSets(type, dataSets),
      CInteractiveReport(m_typeTarget, this, nFormId), m_type(type)
{
    m_type.Calculate(m_sets);
}

bool CRangeEditorBase::AcceptsRange() const
{
    return !IsReadOnly() && !IsRestrictedUser();
}

void CRangeEditorBase::Refresh() { UpdatePanes(); }

void CRangeEditorBase::UpdatePanes()
{
    m_type.Calculate(m_sets);
    CInteractiveReport::UpdatePanes();
    // The fit range may have moved on another pane, and the points in force
    // with it.
    ShowIsothermRange();
}


void CRangeEditorBase::ApplyRange(double dLow, double dHigh, const std::vector<std::uint16_t>& flags)
{
    // The isotherm's range and exclusions are settings too.
    if (!AcceptsRange()) {
        UpdatePanes();
        return;
    }
    CInteractiveReport::ApplyRange(dLow, dHigh, flags);
}

void CRangeEditorBase::OnSize(UINT type, int cx, int cy)
{
    CZVIEditor::OnSize(type, cx, cy);
    LayoutPanes(cx, cy, nullptr, nullptr, nullptr, nullptr);
}
