/*
 * Draws the isotherms of a run or review and lays the graph out in the wizard's view. Collected
 * data reaches the screen through RebuildCurves, which reads the samples again and converts their
 * rows to display units; changes of data, units or options lead there. The view makes the message
 * strip first if an analysis is running, then the graph above it, and hands the graph to the run
 * header until the view goes. The options dialog works on copies that ApplyOptions takes over,
 * draws and stores. Because the graph can be destroyed while that modal dialog is open, its
 * destructor ends the dialog with a result of its own.
 */
#include "analysis/editors/GasAnalysisStateView.h"

#include <algorithm>

#include "analysis/GasAnalysisSamplesData.h"
#include "analysis/editors/GasReviewState.h"
#include "analysis/editors/AnalysisController.h"
#include "analysiscond/AnalysisCondValues.h"
#include "core/Format.h"
#include "instrument/InstConfigHalden.h"
#include "platform/ui/Dialog.h"
#include "core/SettingsFile.h"
#include "reports/framework/ReportOptions.h"
#include "sample/GasAdsSample.h"
#include "status/editors/LiveGraphStatusView.h"
#include "runlink/CapabilityRegistry.h"
#include "runlink/LiveGraphOptions.h"
#include "ui/MessageFormDlg.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVRadioField.h"
#include "ui/statemachine/WizardHeader.h"
#include "ui/statemachine/WizzardView.h"

namespace {

const char16_t* const kKeyThermTrans = u"LiveGraphThermTrans";
const char16_t* const kKeyPressMode = u"LiveGraphPressMode";
const char16_t* const kKeyPressScale = u"LiveGraphPressScale";
// The stored texts are read into a buffer of 16 characters and a zero.
constexpr int kTextSize = 17;

// The program's live-graph option: mode 0 plots absolute pressures.
int ProgramPressMode()
{
    return GetLiveGraphOptions().nMode == 0 ? CGasAnalysisStateGraphView::PRESS_ABSOLUTE
                                            : CGasAnalysisStateGraphView::PRESS_RELATIVE;
}

// Shared by all graphs and read once in a graph's constructor, so a new source affects only graphs
// made afterwards. It is never null: SetPressModeSource puts the program's option back when given
// null.
CGasAnalysisStateGraphView::PressModeSource g_pPressModeSource = &ProgramPressMode;

// The text comes from a default-made value of the quantity's class, so a caption needs no sample.
template <class Value> CStr UnitsOf()
{
    Value value;
    CStr strUnits;
    value.GetUnitsText(strUnits);
    return strUnits;
}

CSettingsFile SettingsFile()
{
    return CSettingsFile(MakePublicSettingsFileSpec());
}

// The options dialog: copies of the three options.
class CLiveGraphOptionsDlg : public CMessageFormDlg {
public:
    CLiveGraphOptionsDlg(CWnd* pParent, bool bOffered, WORD bThermTrans, std::int32_t nMode, std::int32_t nScale)
        : CMessageFormDlg(pParent, CGasAnalysisStateGraphView::IDD_OPTIONS), m_bOffered(bOffered),
          m_bThermTrans(bThermTrans), m_nMode(nMode), m_nScale(nScale)
    {
    }
    BOOL OnInitDialog() override
    {
        // Each field works on the address of a dialog member. A field that AddField does not hand
        // back still belongs to this method and is deleted here.
        auto* pCheck = new CZVCheckField(CGasAnalysisStateGraphView::IDC_THERM_TRANS, &m_bThermTrans);
        if (AddField(pCheck) != pCheck)
            delete pCheck;
        auto* pMode = new CZVRadioField(CGasAnalysisStateGraphView::IDC_ABSOLUTE,
                                        CGasAnalysisStateGraphView::IDC_RELATIVE, &m_nMode);
        if (AddField(pMode) != pMode)
            delete pMode;
        auto* pScale = new CZVRadioField(CGasAnalysisStateGraphView::IDC_LINEAR,
                                         CGasAnalysisStateGraphView::IDC_LOGARITHMIC, &m_nScale);
        if (AddField(pScale) != pScale)
            delete pScale;
        const BOOL bResult = CMessageFormDlg::OnInitDialog();
        // With the box hidden its copy has no effect, since ApplyOptions takes the correction over
        // only while it is offered.
        if (!m_bOffered)
            if (CWnd* pBox = GetDlgItem(CGasAnalysisStateGraphView::IDC_THERM_TRANS))
                pBox->ShowWindow(SW_HIDE);
        return bResult;
    }

    // The fields write into these members, and EditOptions reads them after DoModal; a cancelled
    // dialog therefore changes nothing in the graph.
    bool m_bOffered;
    WORD m_bThermTrans;
    std::int32_t m_nMode;
    std::int32_t m_nScale;
};

} // namespace

// ---- CGasAnalysisStateGraphView -----------------------------------------------------------------

void CGasAnalysisStateGraphView::SetPressModeSource(PressModeSource pSource)
{
    g_pPressModeSource = pSource != nullptr ? pSource : &ProgramPressMode;
}

CGasAnalysisStateGraphView::CGasAnalysisStateGraphView(CWnd* pParent, CGasReviewState* pState, const CRect& rect)
    : CLiveGraphBase(pParent,
                     static_cast<std::uint16_t>(pState && pState->GetSampleList() ? pState->GetSampleList()->GetEntryCount()
                                                                                  : 0),
                     rect),
      m_pState(pState)
{
    auto pList = std::dynamic_pointer_cast<CGasAnalysisSamplesData>(pState ? pState->GetSampleList() : nullptr);
    for (int i = 0; pList && i < pList->GetEntryCount(); ++i) {
        std::shared_ptr<CGasAdsSample> pSample = pList->GetGasSampleEntry(i);
        if (!pSample || !pSample->GetGasAdsCollectedData())
            continue;
        // Only data that accepted the observer is remembered. The shared pointer keeps the sample
        // alive, so that Unregister can still reach it after the list has dropped it.
        if (pSample->GetGasAdsCollectedData()->AddObserver(this))
            m_Observed.push_back(pSample);
        m_bThermTransOffered = LookUpCapability(pSample->GetPartMap(), kTransFlag) ? 1 : 0;
    }
    // Must be set before XCaption and RebuildCurves, which both depend on the mode. ReadSettings
    // may replace it later with the unit's stored choice.
    m_ePressMode = g_pPressModeSource() == PRESS_ABSOLUTE ? PRESS_ABSOLUTE : PRESS_RELATIVE;
    m_strXCaption = XCaption();
    SetXAxisCaption(m_strXCaption);
    SetYAxisCaption(FormatToStr(MakeFormatFromId(IDS_Y_QUANTITY) % UnitsOf<DVolumeAds>()));
    RebuildCurves();
}

CGasAnalysisStateGraphView::~CGasAnalysisStateGraphView()
{
    // Ends the modal loop with the one result that tells EditOptions, still on the stack, that its
    // graph no longer exists.
    if (m_pOptions)
        m_pOptions->EndDialog(kEndedByGraph);
    Unregister();
}

void CGasAnalysisStateGraphView::Unregister()
{
    // Without this the collected data would go on notifying a destroyed graph. The data is fetched
    // from the sample again because only the samples are kept.
    for (const auto& pSample : m_Observed)
        if (CGasAdsCollectedData* pData = pSample->GetGasAdsCollectedData())
            pData->RemoveObserver(this);
    m_Observed.clear();
}

CGasAnalysisStateGraphView::ELiveGraphPressMode CGasAnalysisStateGraphView::ParsePressMode(const CStr& strText)
{
    return strText.CompareNoCase(CStr(u"Relative")) == 0 ? PRESS_RELATIVE : PRESS_ABSOLUTE;
}

CGasAnalysisStateGraphView::ELiveGraphPressScale CGasAnalysisStateGraphView::ParsePressScale(const CStr& strText)
{
    return strText.CompareNoCase(CStr(u"Linear")) == 0 ? SCALE_LINEAR : SCALE_LOGARITHMIC;
}

CStr CGasAnalysisStateGraphView::XCaption() const
{
    if (m_ePressMode == PRESS_RELATIVE)
        return FormatToStr(MakeFormatFromId(IDS_X_RELATIVE) % UnitsOf<DPressureRel>());
    return FormatToStr(MakeFormatFromId(IDS_X_ABSOLUTE) % UnitsOf<DPressureAbs>());
}

void CGasAnalysisStateGraphView::ReadSettings()
{
    const CSettingsFile file = SettingsFile();
    const CStr section = SettingsSection();
    if (m_bThermTransOffered) {
        int nValue = 0;
        ProfileGetIntNamed(file, section, CStr(kKeyThermTrans), nValue, 0);
        m_bThermTrans = nValue != 0 ? 1 : 0;
    }
    CStr strText;
    ProfileGetStringNamed(file, section, CStr(kKeyPressMode), strText, kTextSize, CStr(u"Relative"));
    m_ePressMode = ParsePressMode(strText);
    ProfileGetStringNamed(file, section, CStr(kKeyPressScale), strText, kTextSize, CStr(u"Linear"));
    m_ePressScale = ParsePressScale(strText);
    // The caption follows the mode just read. The curves are not built here; they take on the new
    // options at the next RebuildCurves.
    m_strXCaption = XCaption();
    SetXAxisCaption(m_strXCaption);
}

void CGasAnalysisStateGraphView::WriteSettings()
{
    const CSettingsFile file = SettingsFile();
    const CStr section = SettingsSection();
    if (m_bThermTransOffered)
        ProfileWriteIntNamed(file, section, CStr(kKeyThermTrans), m_bThermTrans);
    // These are the words the parse functions compare with, so a stored choice reads back as the
    // same one; the longest, "Logarithmic" with 11 characters, fits the read buffer.
    ProfileWriteString(file, section, CStr(kKeyPressMode),
                       CStr(m_ePressMode == PRESS_RELATIVE ? u"Relative" : u"Absolute"));
    ProfileWriteString(file, section, CStr(kKeyPressScale),
                       CStr(m_ePressScale == SCALE_LINEAR ? u"Linear" : u"Logarithmic"));
}

// Converts one sample's rows and puts them on the curve of its port, whatever its place in the
// list. A sample without data or rows returns early and leaves its curve as it was.
void CGasAnalysisStateGraphView::BuildCurve(const CGasAdsSample& constSample)
{
    auto& sample = const_cast<CGasAdsSample&>(constSample);
    CGasAdsCollectedData* pData = sample.GetGasAdsCollectedData();
    if (!pData)
        return;
    const WORD n = pData->GetRowCount();
    if (n == 0)
        return;
    std::vector<double> absolute(n, 0.0);
    std::vector<double> relative(n, 0.0);
    std::vector<double> quantity(n, 0.0);
    std::vector<WORD> tags(n, 0);
    pData->CopyAbsolutePressures(absolute.data(), n);
    pData->CopyPressuresAndQuantities(relative.data(), quantity.data(), n);
    pData->CopyPoTags(tags.data(), n);
    const bool bCorrect = m_bThermTransOffered && m_bThermTrans;
    // Without report options the correction is worked out with a diameter of 0.
    const double dTube = sample.GetReportOptions() ? sample.GetReportOptions()->GetTubeDiameter() : 0.0;
    std::vector<double> x(n, 0.0);
    std::vector<double> y(n, 0.0);
    for (WORD i = 0; i < n; ++i) {
        double p = absolute[i];
        // The correction comes before the conversion to relative pressure, which starts from p, so
        // it shows in both pressure modes.
        if (bCorrect)
            p = pData->CorrectThermalTranspiration(p, dTube);
        const double pr = pData->ToRelativePressure(p, tags[i]);
        x[i] = m_ePressMode == PRESS_RELATIVE ? DPressureRel::Formatter().ToDisplay(pr)
                                              : DPressureAbs::Formatter().ToDisplay(p);
        y[i] = DVolumeAds::Formatter().ToDisplay(quantity[i]);
    }
    const int nPort = pData->GetPortNumber();
    // Port numbers start at 1. Without this check, port 0 would give index -1, which becomes 65535
    // in the unsigned cast below.
    if (nPort < 1 || nPort > GetCurveCount())
        return;
    const auto nCurve = static_cast<std::uint16_t>(nPort - 1);
    SetCurvePoints(nCurve, n, x.data(), y.data(), false);
    if (LookUpCapability(sample.GetPartMap(), kPortFlag))
        SetCurveCaption(nCurve, FormatToStr(MakeFormat(CStr(u"%s %d")) % CStr(IDS_PORT_CURVE) % nPort));
}

void CGasAnalysisStateGraphView::RebuildCurves()
{
    auto pList = std::dynamic_pointer_cast<CGasAnalysisSamplesData>(m_pState ? m_pState->GetSampleList() : nullptr);
    for (int i = 0; pList && i < pList->GetEntryCount(); ++i)
        if (std::shared_ptr<CGasAdsSample> pSample = pList->GetGasSampleEntry(i))
            BuildCurve(*pSample);
    // The scale is applied on every rebuild, so a choice from the settings file and one from the
    // dialog take effect the same way, before the single Refresh.
    SetXAxisLinear(m_ePressScale == SCALE_LINEAR);
    Refresh();
}

void CGasAnalysisStateGraphView::OnCollectedDataChanged(CGasAdsCollectedData&)
{
    // The changed data is not singled out; all curves are built again.
    RebuildCurves();
}

void CGasAnalysisStateGraphView::OnUnitChanged(CUnitsType, short)
{
    // The curve points are held in display units, so a new unit means converting every row again.
    RebuildCurves();
}

void CGasAnalysisStateGraphView::ApplyOptions(WORD bThermTrans, std::int32_t nMode, std::int32_t nScale)
{
    // While the correction is not offered, the graph keeps its present value and ignores the one
    // passed in.
    if (m_bThermTransOffered)
        m_bThermTrans = bThermTrans != 0 ? 1 : 0;
    const ELiveGraphPressMode eMode = nMode == PRESS_ABSOLUTE ? PRESS_ABSOLUTE : PRESS_RELATIVE;
    m_ePressScale = nScale == SCALE_LINEAR ? SCALE_LINEAR : SCALE_LOGARITHMIC;
    if (eMode != m_ePressMode) {
        m_ePressMode = eMode;
        m_strXCaption = XCaption();
        SetXAxisCaption(m_strXCaption);
    }
    RebuildCurves();
    WriteSettings();
}

void CGasAnalysisStateGraphView::EditOptions()
{
    // A modal dialog runs its own message loop, so a second request can arrive while the first
    // dialog is open; it is ignored.
    if (m_pOptions)
        return;
    CLiveGraphOptionsDlg dialog(this, m_bThermTransOffered != 0, m_bThermTrans, m_ePressMode, m_ePressScale);
    m_pOptions = &dialog;
    // Kept in a local variable because the members may no longer be read once DoModal returns.
    const HWND hSelf = GetSafeHwnd();
    const INT_PTR nResult = dialog.DoModal();
    // The graph may have gone while the dialog was open.
    if (nResult == kEndedByGraph || !::IsWindow(hSelf))
        return;
    // Reached only while the graph still exists. The dialog is a local object, so the pointer must
    // be cleared before it goes out of scope.
    m_pOptions = nullptr;
    if (nResult == IDOK)
        ApplyOptions(dialog.m_bThermTrans, dialog.m_nMode, dialog.m_nScale);
}

// ---- CGasAnalysisStateView ----------------------------------------------------------------------

CGasAnalysisStateView::CGasAnalysisStateView(CWizzardView* pHost, CGasReviewState* pState)
    : CZVView(pHost->GetOwnerFrame(), CRect(0, 0, 0, 0), 0), m_pState(pState)
{
    CRect client;
    GetClientRect(&client);
    auto* pFrame = dynamic_cast<CAnalysisFrame*>(pHost->GetOwnerFrame());
    // A running analysis shows its ports' latest messages under the graph.
    CStatusSrc* pSource = pFrame ? pFrame->GetAnalysisController()->GetContext().pSource : nullptr;
    // Only a running analysis is a CGasAnalysisState; a plain review fails the cast and gets no
    // strip. The strip starts with no height and is placed below, once the graph exists.
    if (pSource != nullptr && dynamic_cast<CGasAnalysisState*>(pState) != nullptr)
        m_pStatus = new CLiveGraphStatusView(pSource, this, CRect(0, 0, client.Width(), 0));
    // The strip must exist by now, as its preferred height decides the graph's. With a client
    // height of 400 and a strip of 60, the graph takes 339 rows and the strip starts at 340,
    // leaving one row between them.
    const int nStrip = StripHeight();
    m_pGraph = new CGasAnalysisStateGraphView(this, pState,
                                              CRect(0, 0, client.Width(), std::max(0, client.Height() - nStrip - 1)));
    if (m_pStatus)
        m_pStatus->MoveWindow(0, std::max(0, client.Height() - nStrip), client.Width(), nStrip);
    // The unit's number names the graph's settings section.
    if (pFrame) {
        if (const auto& pConfig = pFrame->GetAnalysisController()->GetContext().pConfig)
            m_pGraph->SetUnit(pConfig->GetInfo());
        m_pHeader = dynamic_cast<CWizardHeader*>(pFrame->GetHeader());
        if (m_pHeader) {
            // The handle is stored so that the destructor can tell whether the header's window
            // still exists without touching the header object.
            m_hHeader = m_pHeader->GetSafeHwnd();
            m_pHeader->SetGraphView(m_pGraph);
        }
    }
}

CGasAnalysisStateView::~CGasAnalysisStateView()
{
    // The header may be destroyed before the view. If it is still there, it must let go of the
    // graph, which is about to disappear.
    if (m_pHeader && ::IsWindow(m_hHeader))
        m_pHeader->SetGraphView(nullptr);
}

void CGasAnalysisStateView::OnSize(UINT nType, int cx, int cy)
{
    CZVView::OnSize(nType, cx, cy);
    const int nStrip = StripHeight();
    // A size message can arrive before the children have windows, hence the checks. The lower
    // limit of 0 keeps a very small view from giving negative heights.
    if (m_pGraph && ::IsWindow(m_pGraph->GetSafeHwnd()))
        m_pGraph->MoveToRect(CRect(0, 0, cx, std::max(0, cy - nStrip - 1)));
    if (m_pStatus && ::IsWindow(m_pStatus->GetSafeHwnd()))
        m_pStatus->MoveWindow(0, std::max(0, cy - nStrip), cx, nStrip);
}

int CGasAnalysisStateView::StripHeight() const
{
    // Gives 0 without a strip, so the same layout sums serve both run and review.
    return m_pStatus && ::IsWindow(m_pStatus->GetSafeHwnd()) ? m_pStatus->GetPreferredHeight() : 0;
}

void InstallAnalysisStateViews()
{
    // A change of the program's live-graph option rebuilds every open graph.
    SetLiveGraphRefresher(&CLiveGraphBase::BroadcastOptionsChanged);
}
