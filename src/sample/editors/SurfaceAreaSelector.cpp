/*
 * Offers the BET, Langmuir or user-entered surface area of a sample and writes the thickness curve
 * for the chosen one to a file. The constructors open the dialog's own sample and calculate its
 * areas. OnInitDialog then adds the fields, AttachFields fills the texts and settles the choice,
 * and a click on the radio runs the enabling rule again. QueryOK passes the chosen area to
 * WriteSampleThicknessCurve, whose refusal keeps the dialog open. m_pSample stays null when no
 * sample was found, and OnInitDialog, AttachFields and QueryOK each test for that.
 */
#include "sample/editors/SurfaceAreaSelector.h"

#include <cmath>
#include <string>

#include "collecteddata/GasAdsCollectedData.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "platform/AtomicFile.h"
#include "platform/ui/App.h"
#include "platform/ui/Frame.h"
#include "reports/framework/GAD.h"
#include "reports/framework/SurfaceAreaSource.h"
#include "reports/framework/ThicknessCurveText.h"
#include "sample/GasAdsSample.h"
#include "sample/SampleReports.h"
#include "storage/CoordSubset.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVRadioField.h"
#include "ui/ZVViewFrame.h"

namespace {

// The status bits of a sample that holds data: analysis complete, analysis
// running, entered data.
constexpr WORD kDataStatusMask = 1 | 2 | 4;

// One message serves each refusal that comes from the sample or the area, so the text alone does
// not tell which test failed.
void PostNoCurve(const CGasAdsSample& sample)
{
    LogPostError(FormatToStr(MakeFormatFromId(SurfaceAreaSelector::IDS_NO_THICKNESS_CURVE) %
                             sample.GetFileSpec().GetPath()));
}

} // namespace

// ---- the file -------------------------------------------------------------------------------------------

bool WriteSampleThicknessCurve(CGasAdsSample& sample, double dArea, const CFileSpec& target)
{
    // One bit of the mask is enough: status 4 gives 4 & 7 = 4 and goes on, status 8 gives 8 & 7 =
    // 0 and is refused.
    if ((sample.GetStatus() & kDataStatusMask) == 0) {
        PostNoCurve(sample);
        return false;
    }
    // Absent collected data counts as zero points, so both cases end in the same refusal.
    const CGasAdsCollectedData* pData = sample.GetGasAdsCollectedData();
    const int nPoints = pData != nullptr ? pData->GetPointCount() : 0;
    if (nPoints == 0) {
        PostNoCurve(sample);
        return false;
    }
    GAD dataSet(&sample);
    // A failed preparation leaves what it could prepare, as in every report.
    (void)sample.PrepareDataSet(dataSet);
    // Without a positive mass or area every thickness would be infinite.
    const double mass = dataSet.GetProperty(GAD::PROP_SAMPLE_MASS);
    // The mass is read from the prepared data set, so this test can only follow the preparation.
    // The negated form also refuses values that are not a number, besides zero, negative and
    // infinite ones.
    if (!(std::isfinite(mass) && mass > 0.0) || !(std::isfinite(dArea) && dArea > 0.0)) {
        PostNoCurve(sample);
        return false;
    }
    const double factor = ThicknessFactor(dataSet, dArea);
    const std::string text = FormatThicknessCurve(dataSet, nPoints, factor);
    // The whole text is built in memory first, so every refusal above leaves the target untouched.
    // A result of 0 means success.
    const int error = platform::WriteFileAtomically(target.GetPath().ToUtf8(), text);
    if (error != 0) {
        LogPostError(FormatToStr(MakeFormatFromId(SurfaceAreaSelector::IDS_CANNOT_WRITE) % target.GetPath()));
        return false;
    }
    return true;
}

// ---- the active sample ----------------------------------------------------------------------------------

CCoordSubset* ActiveFileObject()
{
    auto* pMain = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (pMain == nullptr)
        return nullptr;
    CWnd* pWnd = pMain->MDIGetActive();
    // The outermost file window that holds the active child window.
    CZVViewFrame* pFrame = nullptr;
    // The climb does not stop at the first file window: each further one replaces pFrame. For a
    // view in frame A inside frame B, the result is B. The main window itself ends the loop and is
    // not considered.
    for (; pWnd != nullptr && pWnd != pMain; pWnd = pWnd->GetParent()) {
        if (auto* pView = dynamic_cast<CZVViewFrame*>(pWnd))
            pFrame = pView;
    }
    return pFrame != nullptr ? dynamic_cast<CCoordSubset*>(pFrame->GetDataObject()) : nullptr;
}

// The outputs count only when the result is true: with a null manager the file has already been
// filled in although the result is false.
bool FindActiveSampleFile(CFileSpec& sampleFile, CFileManager*& pManager)
{
    CCoordSubset* pObject = ActiveFileObject();
    if (pObject == nullptr || pObject->GetCode() != SurfaceAreaSelector::kSampleDataId)
        return false;
    sampleFile = pObject->GetFileSpec();
    pManager = pObject->GetManager();
    return pManager != nullptr;
}

// ---- the dialog -----------------------------------------------------------------------------------------

SurfaceAreaSelector::SurfaceAreaSelector(CWnd* pParent, const CFileSpec& target)
    : CMessageFormDlg(pParent, kTemplateId), m_target(target)
{
    CFileSpec sampleFile;
    CFileManager* pManager = nullptr;
    if (FindActiveSampleFile(sampleFile, pManager))
        OpenSample(pManager, sampleFile);
}

SurfaceAreaSelector::SurfaceAreaSelector(CWnd* pParent, const CFileSpec& target, CFileManager* pManager,
                                         const CFileSpec& sampleFile)
    : CMessageFormDlg(pParent, kTemplateId), m_target(target)
{
    if (pManager != nullptr)
        OpenSample(pManager, sampleFile);
}

// Defined here, where CGasAdsSample is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete the sample.
SurfaceAreaSelector::~SurfaceAreaSelector() = default;

void SurfaceAreaSelector::OpenSample(CFileManager* pManager, const CFileSpec& sampleFile)
{
    m_pSample = std::make_unique<CGasAdsSample>(pManager, sampleFile, kSampleOpenMode);
    // Dereferences m_pSample, so the sample must be opened first.
    CalculateAreas();
    // Opening choice: BET when there is a BET area, else Langmuir when
    // there is a Langmuir area, else the user's value (the field attachment
    // finishes it).
    if (m_bHasBET == 0)
        m_eAreaType = AREA_LANGMUIR;
    // With a BET area but no Langmuir area this leaves AREA_USER for the moment; AttachFields
    // turns it back into AREA_BET before the base class attaches the fields.
    if (m_bHasLangmuir == 0)
        m_eAreaType = AREA_USER;
}

// Availability is kept in the two flags, not read from the values; the shown texts, the enabling
// rule and GetChosenArea all go by the flags.
void SurfaceAreaSelector::CalculateAreas()
{
    m_areaBET = DSurfaceArea(0.0);
    m_areaLangmuir = DSurfaceArea(0.0);
    m_bHasBET = 0;
    m_bHasLangmuir = 0;
    const SSampleSurfaceAreas areas = CalculateSampleSurfaceAreas(*m_pSample);
    m_areaBET = DSurfaceArea(areas.dBET);
    m_areaLangmuir = DSurfaceArea(areas.dLangmuir);
    m_bHasBET = areas.bHasBET ? 1 : 0;
    m_bHasLangmuir = areas.bHasLangmuir ? 1 : 0;
}

BOOL SurfaceAreaSelector::OnInitDialog()
{
    if (m_pSample != nullptr) {
        m_pAreaType = CZVRadioField::Create(IDC_BET, IDC_USER, &m_eAreaType);
        // Any result other than the same pointer means the view did not take the field, so it is
        // deleted here. The null pointer then makes the later steps skip the radio.
        if (m_pAreaType != nullptr && AddField(m_pAreaType) != m_pAreaType) {
            delete m_pAreaType;
            m_pAreaType = nullptr;
        }
        if (m_pAreaType != nullptr)
            m_pAreaType->AddHandler<EVT_CLICK>(this, &SurfaceAreaSelector::OnAreaTypeChanged, IDC_BET);
        auto* pUser = new CZVNumericEditField<double>(IDC_USER_VALUE, &m_areaUser, IDC_USER_LABEL, IDC_USER_UNIT);
        if (AddField(pUser) != pUser)
            delete pUser;
    }
    // The base class runs last, so that the fields are already added when it initializes the
    // dialog.
    return CMessageFormDlg::OnInitDialog();
}

CStr SurfaceAreaSelector::AreaText(const DSurfaceArea& area, bool bAvailable) const
{
    if (!bAvailable)
        return CStr(u"--");
    CStr text;
    area.FormatForDisplay(text);
    text.Trim();
    CStr units;
    area.GetUnitsText(units);
    // The space goes in only with a unit, so a value without one has no trailing blank.
    if (!units.IsEmpty()) {
        text.AppendChar(u' ');
        text.Append(units);
    }
    return text;
}

bool SurfaceAreaSelector::AttachFields()
{
    // Settles the choice that OpenSample left open: without a Langmuir area it is BET if there is
    // one, else the user's value. With a Langmuir area the opening choice already stands.
    if (m_pSample != nullptr && m_bHasLangmuir == 0)
        m_eAreaType = m_bHasBET != 0 ? AREA_BET : AREA_USER;
    const bool result = CMessageFormDlg::AttachFields();
    if (m_pSample == nullptr)
        return result;
    if (CWnd* pWnd = GetDlgItem(static_cast<int>(IDC_BET_VALUE)))
        pWnd->SetWindowText(AreaText(m_areaBET, m_bHasBET != 0).GetString());
    if (CWnd* pWnd = GetDlgItem(static_cast<int>(IDC_LANGMUIR_VALUE)))
        pWnd->SetWindowText(AreaText(m_areaLangmuir, m_bHasLangmuir != 0).GetString());
    if (m_pAreaType != nullptr)
        m_pAreaType->UpdateFromValue();
    ApplyEnablingRule();
    return result;
}

// Disables every row first and then enables the chosen one, so the previous choice needs no
// tracking. Going from BET to the user's value turns 103 and 106 off and 105, 108 and 109 on. The
// radio buttons follow the availability flags alone, and the user button is left as it is.
void SurfaceAreaSelector::ApplyEnablingRule()
{
    for (UINT id : {IDC_BET_VALUE, IDC_BET_LABEL, IDC_LANGMUIR_VALUE, IDC_LANGMUIR_LABEL, IDC_USER_VALUE,
                    IDC_USER_LABEL, IDC_USER_UNIT})
        EnableControl(id, false);
    if (m_pAreaType != nullptr) {
        m_pAreaType->EnableButton(IDC_BET, m_bHasBET != 0);
        m_pAreaType->EnableButton(IDC_LANGMUIR, m_bHasLangmuir != 0);
    }
    switch (m_eAreaType) {
    case AREA_BET:
        EnableControl(IDC_BET_VALUE, m_bHasBET != 0);
        EnableControl(IDC_BET_LABEL, m_bHasBET != 0);
        break;
    case AREA_LANGMUIR:
        EnableControl(IDC_LANGMUIR_VALUE, m_bHasLangmuir != 0);
        EnableControl(IDC_LANGMUIR_LABEL, m_bHasLangmuir != 0);
        break;
    case AREA_USER:
        EnableControl(IDC_USER_VALUE, true);
        EnableControl(IDC_USER_LABEL, true);
        EnableControl(IDC_USER_UNIT, true);
        break;
    }
}

// The rule reads m_eAreaType, so the radio field must have stored the new choice there before this
// runs.
int SurfaceAreaSelector::OnAreaTypeChanged(zEvent* /*pEvt*/)
{
    ApplyEnablingRule();
    return 1;
}

// A missing area gives 0.0, which WriteSampleThicknessCurve refuses with a message.
double SurfaceAreaSelector::GetChosenArea() const
{
    switch (m_eAreaType) {
    case AREA_BET:
        return m_bHasBET != 0 ? m_areaBET.GetValue() : 0.0;
    case AREA_LANGMUIR:
        return m_bHasLangmuir != 0 ? m_areaLangmuir.GetValue() : 0.0;
    case AREA_USER:
        return m_areaUser.GetValue();
    }
    return 0.0;
}

bool SurfaceAreaSelector::QueryOK()
{
    if (!CMessageFormDlg::QueryOK())
        return false;
    if (m_pSample == nullptr)
        return true;
    // Holds the outcome of the latest attempt. After a failure the dialog stays open, and the user
    // can choose another area and press OK again.
    m_bWritten = WriteSampleThicknessCurve(*m_pSample, GetChosenArea(), m_target);
    return m_bWritten;
}

bool RunSurfaceAreaSelector(CWnd* pParent, const CFileSpec& target)
{
    SurfaceAreaSelector dialog(pParent, target);
    // Both conditions are needed: without a sample QueryOK accepts, yet nothing has been written.
    return dialog.RunModal() && dialog.HasWritten();
}

bool RunSurfaceAreaSelector(CWnd* pParent, const CFileSpec& target, CFileManager* pManager,
                            const CFileSpec& sampleFile)
{
    SurfaceAreaSelector dialog(pParent, target, pManager, sampleFile);
    return dialog.RunModal() && dialog.HasWritten();
}
