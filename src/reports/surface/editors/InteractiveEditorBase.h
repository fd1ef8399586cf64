#pragma once
// What every interactive report editor shares (the BET, Langmuir, t-plot,
// alpha-s, BJH, Horvath-Kawazoe, Dubinin, DFT, isotherm and user-defined
// report editors): the editor's own copy of the data sets it was opened
// with, with snapshots of the overlay samples, and the range editor base of
// the editors whose only settings are a fit range picked on their panes.
// While the edited part is read-only or the program runs for a restricted
// user ("RestrictUser") a picked range is refused and the panes show the
// stored one again.
//
// The range editors' isotherm pane marks the fit range, the range the
// results follow, as it stands on the isotherm (through the editor's
// GetIsothermRange): its limit lines move with the fit range picked on the
// report's own panes, and lines moved on the isotherm set the fit range.
// Its filled points are those the fit uses.
#include <cstdint>
#include <memory>
#include <vector>

#include "reports/framework/GAD.h"
#include "reports/surface/editors/ReportInteractiveTarget.h"
#include "ui/Editor.h"

class CContainer;
class CGasAdsSample;

// An overlay sample as the editor keeps it once the caller's overlay
// samples are gone: its file, its prompt 1 text and its own report options
// (the sample opened again for reading), so that its data set is calculated
// with its own ranges, not the edited report's; no collected points. A
// sample that cannot be opened again has no report options.
class CSampleSnapshot : public IReportSample {
public:
    explicit CSampleSnapshot(const IReportSample* pSample);
    ~CSampleSnapshot() override;
    CReportOptionsBase* GetReportOptions() override;
    CFileSpec GetSampleFileSpec() const override { return m_spec; }
    CPressureTableBase* GetCollectedPoints() override { return nullptr; }
    WORD PrepareDataSet(GAD& /*dataSet*/) override { return 0; }
    CStr GetPromptValue(int i) const override { return i == 1 ? m_strPrompt : CStr(); }

private:
    CFileSpec m_spec;
    CStr m_strPrompt;
    std::unique_ptr<CGasAdsSample> m_pOwn;
};

// The editor's own copy of the data sets it was opened with (the caller's
// list and its overlay samples live only as long as the opening call) and
// the target over it, built before the interactive base that uses them.
// The sample's data set stays bound to the sample, which outlives the
// editor; the overlays' to snapshots of theirs.
struct SInteractiveSets {
    SInteractiveSets(CReportType& type, const GADList& dataSets);
    // Row i of the sample's adsorption branch, which point i of the isotherm
    // pane shows, and in bSelected whether the type's calculation selects it
    // by its pressure range (its exclusion aside); null past the branch.
    const CPressureData* IsothermRow(std::size_t nIndex, const CReportType& type, bool& bSelected) const;

    std::vector<std::unique_ptr<CSampleSnapshot>> m_snapshots;
    GADList m_sets;
    CReportTypeTarget m_typeTarget;
};

// A range in the user's unit as the stored values of the value class V
// (the limits of its formatter applied), and stored values as shown.
template <class V>
void StoredRange(double dShownLow, double dShownHigh, double& dLow, double& dHigh)
{
    V low;
    V high;
    low.SetValue(dShownLow);
    high.SetValue(dShownHigh);
    dLow = low.GetValue();
    dHigh = high.GetValue();
}
template <class V>
void ShownRange(double dLow, double dHigh, double& dShownLow, double& dShownHigh)
{
    dShownLow = V(dLow).GetDisplayValue();
    dShownHigh = V(dHigh).GetDisplayValue();
}

class CRangeEditorBase : public CZVIEditor, protected SInteractiveSets, public CInteractiveReport {
public:
    CRangeEditorBase(UINT nFormId, CContainer* pFrame, CReportType& type, GADList& dataSets);

    // Whether a picked range may change the settings now.
    bool AcceptsRange() const;
    // The report's calculation over the editor's data sets, then every pane.
    void Refresh();
    // The same: a range or an exclusion picked on the isotherm changes the
    // report's results as one picked on its own plots does.
    void UpdatePanes() override;
    void SetModified() override { CZVIEditor::SetModified(true); }
    using CZVIEditor::SetModified;
    void ApplyRange(double dLow, double dHigh, const std::vector<std::uint16_t>& flags) override;
    void OnSize(UINT type, int cx, int cy) override;
    GADList& GetDataSets() { return m_sets; }

protected:
    // The sample's row of point i of the isotherm pane (SInteractiveSets).
    const CPressureData* IsothermRow(std::size_t nIndex, bool& bSelected) const
    {
        return SInteractiveSets::IsothermRow(nIndex, m_type, bSelected);
    }

    CReportType& m_type;
};
