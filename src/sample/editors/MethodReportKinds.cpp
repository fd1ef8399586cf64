// The report kinds' own answers to what the new-method wizard sets: the
// summary's items, the t-Plot thickness equation and fit range, the
// Horvath-Kawazoe pore geometry and adsorbent, the DFT pore-size model.
#include <memory>
#include <vector>

#include "reports/dft/DFTModelList.h"
#include "reports/dft/DFTReportType.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportType.h"
#include "reports/listing/SummaryReportType.h"
#include "reports/mesopore/HKReportType.h"
#include "reports/surface/TPlotReportType.h"
#include "sample/editors/MethodSetup.h"

namespace NMethodSetup {

namespace {

// Any report type: its defaults.
class CTypeSettings : public IMethodReportSettings {
public:
    // Only a reference is kept, so the report type must outlive this settings object.
    explicit CTypeSettings(CReportTypeBase& type) : m_Type(type) {}
    void SetDefaults() override { m_Type.SetDefaults(); }

private:
    CReportTypeBase& m_Type;
};

// Holds the same object twice: the base's reference serves SetDefaults, the typed one reaches what
// only the summary has. The other kinds below follow this pattern.
class CSummarySettings : public CTypeSettings {
public:
    explicit CSummarySettings(CSummaryReportType& type) : CTypeSettings(type), m_Summary(type) {}
    void SwitchSummaryItemsOff() override { m_Summary.SetAllItems(0); }
    // ApplyReportSettings switches all items off once and then calls this for each chosen report
    // code.
    void SwitchSummaryItemsOn(WORD nReportCode) override { m_Summary.SelectItemsForType(nReportCode); }

private:
    CSummaryReportType& m_Summary;
};

class CTPlotSettings : public CTypeSettings {
public:
    explicit CTPlotSettings(CTPlotReportType& type) : CTypeSettings(type), m_TPlot(type) {}
    void SetThicknessEquation(WORD nEquation, double dLower, double dUpper) override
    {
        m_TPlot.Selector() = nEquation;
        m_TPlot.SetFitRange(dLower, dUpper);
    }

private:
    CTPlotReportType& m_TPlot;
};

class CHKSettings : public CTypeSettings {
public:
    explicit CHKSettings(CHKReportType& type) : CTypeSettings(type), m_HK(type) {}
    // The geometry is set in any case, the adsorbent only if its row exists and has a name. With
    // two rows, entry 2 fails the test 2 < 2 and the selected adsorbent stays.
    void SetPoreGeometry(WORD nGeometry, WORD nEntry) override
    {
        m_HK.SetPoreModel(nGeometry);
        CHKPhysicalParams& params = m_HK.GetPhysParams();
        const CPhysParameterTable& adsorbents = params.GetAdsorbentTable();
        if (nEntry < adsorbents.GetCount() && !adsorbents.GetAt(nEntry).m_strName.IsEmpty())
            params.SetSelectedAdsorbent(nEntry);
    }

private:
    CHKReportType& m_HK;
};

class CDFTSettings : public CTypeSettings {
public:
    explicit CDFTSettings(CDFTReportType& type) : CTypeSettings(type), m_DFT(type) {}
    bool SelectModelContaining(const std::vector<CStr>& texts) override
    {
        const CDFTModelList* pList = GetDFTModelList();
        // Without a model list the report keeps the model its defaults gave it.
        if (!pList)
            return false;
        // Models are the outer loop, so list order decides and not the order of the texts. Given
        // "Carbon Slit" and "Tarazona", a Tarazona model in row 1 wins over a Carbon Slit model in
        // row 4.
        for (std::size_t i = 0; i < pList->GetCount(); ++i) {
            const CDFTModelList::Entry* pEntry = pList->GetAt(i);
            if (!pEntry)
                continue;
            for (const CStr& text : texts) {
                if (pEntry->GetName().Find(text) >= 0) {
                    m_DFT.m_model = *pEntry;
                    return true;
                }
            }
        }
        return false;
    }

private:
    CDFTReportType& m_DFT;
};

} // namespace

// The code picks the case and the cast confirms that the object really has that class. If the two
// disagree, the case breaks to the plain settings at the end, so the result is never null.
std::unique_ptr<IMethodReportSettings> KindReportSettings(CReportTypeBase& type, WORD nReportCode)
{
    switch (nReportCode) {
    case RC_SUMMARY:
        if (auto* pSummary = dynamic_cast<CSummaryReportType*>(&type))
            return std::make_unique<CSummarySettings>(*pSummary);
        break;
    case RC_TPLOT:
        if (auto* pTPlot = dynamic_cast<CTPlotReportType*>(&type))
            return std::make_unique<CTPlotSettings>(*pTPlot);
        break;
    case RC_HK:
        if (auto* pHK = dynamic_cast<CHKReportType*>(&type))
            return std::make_unique<CHKSettings>(*pHK);
        break;
    case RC_DFT_PORE_SIZE:
        if (auto* pDFT = dynamic_cast<CDFTReportType*>(&type))
            return std::make_unique<CDFTSettings>(*pDFT);
        break;
    default:
        break;
    }
    return std::make_unique<CTypeSettings>(type);
}

} // namespace NMethodSetup
