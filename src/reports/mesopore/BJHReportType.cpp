/*
 * Keeps the settings of the pore-size reports, moves them to and from their record, and runs the
 * calculation over the data sets of a report. Settings come from SetDefaults, ReadData,
 * CopySettings or one of the two imports from older records. DoPlotReport then turns the points of
 * each data set into an input and a result, calculated through a small kernel that mixes the
 * running report's identity with the sample's own settings. GetResult, GetInput and GetPoreResults
 * read what that pass stored, so they have nothing to give before it has run. The editors are
 * reached through program-wide hooks, which must be registered before Edit can succeed.
 */
#include "reports/mesopore/BJHReportType.h"
#include "core/Seams.h"

#include <algorithm>
#include <sstream>

#include "core/BinaryIO.h"
#include "core/Format.h"
#include "reports/framework/GAD.h"
#include "reports/framework/SummaryMarkers.h"
#include "reports/mesopore/PoreReportHelpers.h"

using namespace NBinaryIO;

// Copies an object by writing its record to memory and reading it back, so the target receives
// what the record carries. Write is not const, hence the cast. A source that cannot be written
// leaves the target as it was.
void NPoreReport::CopyByRecord(CDataContainer& target, const CDataContainer& source)
{
    std::stringstream bytes;
    if (const_cast<CDataContainer&>(source).Write(bytes) != 0)
        target.Read(bytes);
}

namespace {

constexpr UINT IDS_USABLE_NOTE = 6610;
constexpr UINT IDS_SAMPLE_FAILED = 6735;
constexpr UINT IDS_OVERLAY_FAILED = 6736;
constexpr UINT IDS_OLD_NOTE = 8262;

// The tabular report and the first two plots start enabled; the other plots and the summary word
// start off.
constexpr std::array<WORD, CBJHBaseReportType::kEnableWords> kEnableDefaults{1, 1, 1, 0, 0, 0, 0, 0};

using NPoreReport::CopyByRecord;

// The settings of a data set's own sample with the messages, names and
// variant of the report type that runs.
class CSampleKernel : public CBJHKernel {
public:
    // Both references must outlive the kernel, which DoPlotReport creates on the stack for one
    // data set. They may name the same object, when the sample has no settings of its own for this
    // report.
    CSampleKernel(CBJHBaseReportType& report, CBJHBaseReportType& settings) : m_report(report), m_settings(settings) {}
    bool IsAdsorption() const override { return m_report.IsAdsorption(); }
    bool IsBJH() const override { return m_report.IsBJH(); }
    // The method of the running report decides whether a fraction applies, so the stored value is
    // fetched rather than the settings object's GetFraction, which would ask its own method.
    double GetFraction() const override { return m_report.IsBJH() ? m_settings.GetStoredFraction() : 0.0; }
    WORD GetCorrection() const override { return m_settings.GetCorrection(); }
    double GetLowerLimit() const override { return m_settings.GetLowerLimit(); }
    double GetUpperLimit() const override { return m_settings.GetUpperLimit(); }
    CStr GetDisplayName() const override { return m_report.GetDisplayName(); }
    CStr GetBranchName() const override { return m_report.GetBranchName(); }
    double Thickness(double p) override { return m_settings.Thickness(p); }
    double GetPropertyFactor(const CStr& adsorptive) const override
    {
        return m_settings.GetPropertyFactor(adsorptive);
    }
    // Messages go to the report that runs, not to the sample's settings object, so they join the
    // error list DoPlotReport is filling.
    void AddCalcMessage(const CStr& text) override { m_report.AddError(text); }

private:
    CBJHBaseReportType& m_report;
    CBJHBaseReportType& m_settings;
};

} // namespace

// ---- program-wide summary flags ----------------------------------------------------------------

bool GetBJHSummaryRecordFlag(bool bAdsorption)
{
    // ReadData sets this flag from enable word 7 of a BJH record; Dollimore-Heal records leave it
    // alone.
    return GetSummaryRecordFlag(bAdsorption ? ESummarySource::BJH : ESummarySource::BJHDesorption);
}

bool GetBJHSummarySelected(bool bAdsorption)
{
    return GetSummarySelected(bAdsorption ? ESummarySource::BJH : ESummarySource::BJHDesorption);
}

// ---- construction ------------------------------------------------------------------------------

CBJHBaseReportType::CBJHBaseReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                                       const SReportKindInfo& kind)
    : CReportType(pManager, fileSpec, openMode, kind.nOptionKey, kind.nCode, kind.nNameId, kind.nTitleId,
                  kind.nStoredFlag)
{
    // The qualified name makes plain that no override of a derived class is reached while the base
    // is being built. The concrete constructor calls SetDefaults again before it attaches to the
    // file.
    CBJHBaseReportType::SetDefaults();
}

// Only settings are copied. Inputs, results, failure marks and message state of the last pass
// start empty, so a copy needs its own DoPlotReport before GetResult returns anything. Defaults
// are set first, so that a part whose record copy fails still holds usable values.
CBJHBaseReportType::CBJHBaseReportType(const CBJHBaseReportType& other, CCoordSubset* pOwner)
    : CReportType(other, pOwner), CBexaEditReportType(), CBJHKernel()
{
    CBJHBaseReportType::SetDefaults();
    CopySettings(other);
}

CBJHBaseReportType::~CBJHBaseReportType() = default;

// Plain values are assigned and nested records go through CopyByRecord. A new setting has to be
// added here as well as in SetDefaults, GetSize, WriteData and ReadData, or clones and saved
// records lose it.
void CBJHBaseReportType::CopySettings(const CBJHBaseReportType& other)
{
    m_nThickness = other.m_nThickness;
    CopyByRecord(m_Halsey, other.m_Halsey);
    CopyByRecord(m_Harkins, other.m_Harkins);
    CopyByRecord(m_Carbon, other.m_Carbon);
    CopyByRecord(m_Broekhoff, other.m_Broekhoff);
    CopyByRecord(m_User, other.m_User);
    CopyByRecord(m_KJS, other.m_KJS);
    m_dLower = other.m_dLower;
    m_dUpper = other.m_dUpper;
    m_dFraction = other.m_dFraction;
    m_aEnable = other.m_aEnable;
    m_nInterval = other.m_nInterval;
    m_nSmoothed = other.m_nSmoothed;
    m_nCorrection = other.m_nCorrection;
    m_nCumDirection = other.m_nCumDirection;
    CopyByRecord(m_FixedPores, other.m_FixedPores);
    CopyByRecord(m_AdsParams, other.m_AdsParams);
    CopyByRecord(m_Columns, other.m_Columns);
    for (std::size_t i = 0; i < m_aPlots.size(); ++i)
        CopyByRecord(m_aPlots[i], other.m_aPlots[i]);
    m_range = other.m_range;
}

// The copy constructor takes the settings from this object in memory, whereas the opening
// constructor sets defaults and attaches to the file. Each concrete class clones itself so that
// the branch and method stay with the copy.
std::unique_ptr<CReportTypeBase> CBJHAdReportType::Clone(CCoordSubset* pOwner) const
{
    return std::make_unique<CBJHAdReportType>(*this, pOwner);
}
std::unique_ptr<CReportTypeBase> CBJHDesReportType::Clone(CCoordSubset* pOwner) const
{
    return std::make_unique<CBJHDesReportType>(*this, pOwner);
}
std::unique_ptr<CReportTypeBase> CDHAdReportType::Clone(CCoordSubset* pOwner) const
{
    return std::make_unique<CDHAdReportType>(*this, pOwner);
}
std::unique_ptr<CReportTypeBase> CDHDesReportType::Clone(CCoordSubset* pOwner) const
{
    return std::make_unique<CDHDesReportType>(*this, pOwner);
}

// ---- record ------------------------------------------------------------------------------------

void CBJHBaseReportType::SetDefaults()
{
    CReportType::SetDefaults();
    m_nThickness = Equation::HARKINS_JURA;
    m_Halsey.SetDefaults();
    m_Harkins.SetDefaults();
    m_Carbon.SetDefaults();
    m_Broekhoff.SetDefaults();
    m_User.SetDefaults();
    m_KJS.SetDefaults();
    m_dLower = kDefaultLower;
    m_dUpper = kDefaultUpper;
    m_dFraction = 0.0;
    m_aEnable = kEnableDefaults;
    m_nInterval = 1;
    m_nSmoothed = 0;
    m_nCorrection = CORRECTION_FILM;
    m_nCumDirection = 0;
    m_FixedPores.SetDefaults();
    m_AdsParams.SetDefaults();
    m_AdsParams.Set(CStr(u"N2"), 9.53, 0.0);
    m_AdsParams.Set(CStr(u"Ar"), 10.44, 0.0);
    m_Columns.SetDefaults();
    for (std::size_t i = 0; i < m_aPlots.size(); ++i) {
        m_aPlots[i].SetDefaults();
        // Plots 1 to 6 get the kinds 2 to 7, so that each starts with a different quantity.
        // ReadData falls back to the same rule for a kind it does not accept.
        m_aPlots[i].m_nPlotKind = static_cast<WORD>(i + 2);
    }
    m_range.Set(0.1, 0.995, 1);
}

DWORD CBJHBaseReportType::GetSize() const
{
    // The 50 bytes are the plain fields: 2 for the thickness selector, 24 for three doubles, 16
    // for eight enable words and 8 for the last four words. A new plain field must raise this
    // number by its size.
    DWORD n = CReportTypeBase::GetSize() + m_Halsey.GetSize() + m_Harkins.GetSize() + m_Carbon.GetSize() +
              m_Broekhoff.GetSize() + m_User.GetSize() + m_KJS.GetSize() + m_FixedPores.GetSize() +
              m_AdsParams.GetSize() + m_Columns.GetSize() + m_range.GetSize() + 50;
    for (const CBJHPlotData& plot : m_aPlots)
        n += plot.GetSize();
    return n;
}

// Writes the current layout only; older layouts are known to ReadData alone. The order of the
// fields is the format, so any change here needs a version step and a matching branch in ReadData.
// A failure returns 0 at once and leaves the part already written in the stream.
WORD CBJHBaseReportType::WriteData(std::ostream& os)
{
    if (CReportTypeBase::WriteData(os) == 0 || !WriteU16(os, m_nThickness))
        return 0;
    // The list order is the order in the record. The casts give the list a single element type.
    for (Equation* pEq : {static_cast<Equation*>(&m_Halsey), static_cast<Equation*>(&m_Harkins),
                          static_cast<Equation*>(&m_Carbon), static_cast<Equation*>(&m_Broekhoff),
                          static_cast<Equation*>(&m_User), static_cast<Equation*>(&m_KJS)})
        if (pEq->Write(os) == 0)
            return 0;
    if (!WriteDouble(os, m_dLower) || !WriteDouble(os, m_dUpper) || !WriteDouble(os, m_dFraction))
        return 0;
    for (WORD w : m_aEnable)
        if (!WriteU16(os, w))
            return 0;
    if (!WriteU16(os, m_nInterval) || !WriteU16(os, m_nSmoothed) || !WriteU16(os, m_nCorrection) ||
        !WriteU16(os, m_nCumDirection))
        return 0;
    if (m_FixedPores.Write(os) == 0 || m_AdsParams.Write(os) == 0 || m_Columns.Write(os) == 0)
        return 0;
    for (CBJHPlotData& plot : m_aPlots)
        if (plot.Write(os) == 0)
            return 0;
    return m_range.Write(os) != 0 ? 1 : 0;
}

// An equation that the record's version lacks takes its defaults and consumes no bytes, which
// keeps the stream aligned for the next field.
bool CBJHBaseReportType::ReadEquation(std::istream& is, Equation& eq, bool bPresent)
{
    if (!bPresent) {
        eq.SetDefaults();
        return true;
    }
    // An equation record with the version byte 0 holds no data: its
    // defaults are right and the stream goes on.
    return eq.Read(is) != 0 || eq.GetVersion() == 0;
}

WORD CBJHBaseReportType::ReadData(std::istream& is)
{
    // The same version number means different layouts for the two methods, so each optional field
    // tests both. A BJH record of version 3, for example, lacks the last four equations, the
    // correction and the cumulative direction, but has the fraction, the smoothing word, the
    // pressure range and eight trailing words. Reading one field too many or too few shifts
    // everything after it.
    const BYTE v = GetVersion();
    const bool bBJH = IsBJH();
    const bool bDH = !bBJH;
    if (CReportTypeBase::ReadData(is) == 0)
        return 0;
    WORD selector = 0;
    if (!ReadU16(is, selector))
        return 0;
    SetThicknessSelector(selector);
    if (!ReadEquation(is, m_Halsey, true) || !ReadEquation(is, m_Harkins, true) ||
        !ReadEquation(is, m_Carbon, bDH || v >= 4) || !ReadEquation(is, m_Broekhoff, bDH || v >= 4) ||
        !ReadEquation(is, m_User, bDH || v >= 4) || !ReadEquation(is, m_KJS, bDH || v >= 5))
        return 0;
    if (!ReadDouble(is, m_dLower) || !ReadDouble(is, m_dUpper))
        return 0;
    // Dollimore-Heal records before version 7 have no fraction. The member then keeps its value,
    // which GetFraction ignores for that method.
    if ((bBJH || v >= 7) && !ReadDouble(is, m_dFraction))
        return 0;
    for (WORD& w : m_aEnable)
        if (!ReadU16(is, w))
            return 0;
    // This reaches beyond the object: the flag is shared by the program, one for each branch, and
    // the last record read wins. It is set before the remaining fields are read, so it stands even
    // if one of them fails.
    if (bBJH)
        SetSummaryRecordFlag(IsAdsorption() ? ESummarySource::BJH : ESummarySource::BJHDesorption,
                             m_aEnable[7] != 0);
    if (!ReadU16(is, m_nInterval))
        return 0;
    if ((bDH || v >= 2) && !ReadU16(is, m_nSmoothed))
        return 0;
    if ((bDH && v >= 7) || (bBJH && v >= 5)) {
        if (!ReadU16(is, m_nCorrection))
            return 0;
    } else {
        m_nCorrection = CORRECTION_FILM;
    }
    if ((bDH && v >= 2) || (bBJH && v >= 6)) {
        if (!ReadU16(is, m_nCumDirection))
            return 0;
    } else {
        m_nCumDirection = 0;
    }
    if (m_FixedPores.Read(is) == 0 || m_AdsParams.Read(is) == 0 || m_Columns.Read(is) == 0)
        return 0;
    for (std::size_t i = 0; i < m_aPlots.size(); ++i) {
        if (m_aPlots[i].Read(is) == 0)
            return 0;
        // Kinds 2 to 8 are accepted. Anything else becomes the default for the plot's position, so
        // the third plot (i = 2) with kind 0 gets kind 4.
        const WORD kind = m_aPlots[i].m_nPlotKind;
        if (kind < 2 || kind > 8)
            m_aPlots[i].m_nPlotKind = static_cast<WORD>(i + 2);
    }
    if (bDH || v >= 3) {
        if (m_range.Read(is) == 0)
            return 0;
    } else {
        m_range.SetDefaults();
    }
    // These versions end with eight more words that override the plot kinds read above, so they
    // must be handled last. Word 0 is read but not used; word i + 1 belongs to plot i and counts
    // from 1, so a 3 becomes kind 4. A value outside 1 to 6 leaves the kind as it is.
    if ((bDH && v <= 2) || (bBJH && v >= 3 && v <= 6)) {
        std::array<WORD, 8> extra{};
        for (WORD& w : extra)
            if (!ReadU16(is, w))
                return 0;
        for (std::size_t i = 0; i < m_aPlots.size(); ++i)
            if (extra[i + 1] >= 1 && extra[i + 1] <= 6)
                m_aPlots[i].m_nPlotKind = static_cast<WORD>(extra[i + 1] + 1);
    }
    return 1;
}

// ---- settings ----------------------------------------------------------------------------------

Equation& CBJHBaseReportType::GetEquation(int i)
{
    switch (i) {
    case Equation::HALSEY:
        return m_Halsey;
    case Equation::CARBON_BLACK:
        return m_Carbon;
    case Equation::BROEKHOFF_DE_BOER:
        return m_Broekhoff;
    case Equation::USER_DEFINED:
        return m_User;
    case Equation::KRUK_JARONIEC_SAYARI:
        return m_KJS;
    // Harkins-Jura has no case of its own; its index and any unknown one end here, so there is a
    // valid reference to return for every argument.
    default:
        return m_Harkins;
    }
}

double CBJHBaseReportType::Thickness(double p) { return SelectedEquation().GetThickness(p); }

double CBJHBaseReportType::GetPropertyFactor(const CStr& adsorptive) const
{
    return m_AdsParams.Find(adsorptive).Value(0);
}

CStr CBJHBaseReportType::GetDisplayName() const { return CStr(GetDisplayNameId()); }

// ---- report type -------------------------------------------------------------------------------

int CBJHBaseReportType::GetSubReportCount() const
{
    // The error page counts only once a pass has set its flag, so the number can change after
    // DoPlotReport. The loop stops before word 7, which is the summary and not a sub-report. The
    // default words give 3, or 4 with the error page.
    int n = m_bErrorPage ? 1 : 0;
    for (int i = 0; i < 7; ++i)
        if (m_aEnable[static_cast<std::size_t>(i)] == 1)
            ++n;
    return n;
}

bool CBJHBaseReportType::WantsAllDataSets() const
{
    // Enable word i + 1 belongs to plot i, because word 0 is the tabular report. One enabled plot
    // with overlay value 1 is enough; the overlay setting of a disabled plot does not matter.
    for (int i = 0; i < kPlots; ++i)
        if (m_aEnable[static_cast<std::size_t>(i + 1)] != 0 && m_aPlots[static_cast<std::size_t>(i)].m_nOverlay == 1)
            return true;
    return false;
}

void CBJHBaseReportType::OnLegacySelect(BYTE bSelected)
{
    // The old selection has one flag for both branches, so both are set whichever type receives
    // the call.
    SetSummarySelected(ESummarySource::BJH, bSelected != 0);
    SetSummarySelected(ESummarySource::BJHDesorption, bSelected != 0);
}

const SBJHResult* CBJHBaseReportType::GetResult(int i) const
{
    // Null means either an index outside 0 to 25 or a data set without a successful calculation.
    // The report owns the result, and the next pass that reaches ClearRun destroys it, so callers
    // must not keep the pointer.
    return i >= 0 && i < kDataSets ? m_aResults[static_cast<std::size_t>(i)].get() : nullptr;
}

SBJHResult* CBJHBaseReportType::GetResult(int i)
{
    return i >= 0 && i < kDataSets ? m_aResults[static_cast<std::size_t>(i)].get() : nullptr;
}

const SBJHInput* CBJHBaseReportType::GetInput(int i) const
{
    // An input can exist where GetResult gives null: a data set whose calculation failed keeps its
    // prepared points.
    return i >= 0 && i < kDataSets ? m_aInputs[static_cast<std::size_t>(i)].get() : nullptr;
}

void CBJHBaseReportType::GetPoreResults(std::vector<double>& sizes, std::vector<double>& volumes, int nDataSet) const
{
    const SBJHResult* pResult = GetResult(nDataSet);
    if (pResult == nullptr)
        return;
    // Class k lies between B[k] and B[k + 1], and the latter is its lower boundary. A range from 2
    // up to but not including 5 therefore appends B[3], B[4] and B[5] with the volumes of classes
    // 2, 3 and 4. Both vectors grow by the same number, and what the caller had in them stays.
    for (std::size_t k = pResult->rangeFirst; k < pResult->rangeEnd; ++k) {
        sizes.push_back(pResult->B[k + 1]);
        volumes.push_back(pResult->PoreVolume(k));
    }
}

// ---- calculation pass --------------------------------------------------------------------------

void CBJHBaseReportType::ClearRun()
{
    // The heads and the remembered note are not reset here, because they last for a whole report
    // run, which may hold several passes.
    m_bErrorPage = false;
    m_aFailed.fill(0);
    for (auto& p : m_aInputs)
        p.reset();
    for (auto& p : m_aResults)
        p.reset();
}

WORD CBJHBaseReportType::DoPlotReport(GADList& dataSets, int nCount)
{
    // An empty list means the framework began a new run: its error page
    // shows each data set's head again.
    if (GetErrorList().GetErrors().empty()) {
        m_Heads.Forget();
        m_strNote.Empty();
    }
    // The count is limited by the list and by the 26 slots of the result arrays, since j indexes
    // all of them.
    const int n = std::min({nCount, static_cast<int>(dataSets.GetCount()), kDataSets});
    if (n <= 0 || dataSets.GetAt(0) == nullptr) {
        ReportNoData();
        return 0;
    }
    ClearRun();
    for (int j = 0; j < n; ++j) {
        const GAD* pSet = dataSets.GetAt(static_cast<WORD>(j));
        if (pSet == nullptr)
            continue;
        const std::size_t js = static_cast<std::size_t>(j);
        // The head is added ahead of the checks, so that it comes before any message about this
        // data set.
        m_Heads.Add(*this, j, *pSet);
        // A desorption kind over an isotherm without a desorption branch
        // would take the adsorption branch for one: it says what is missing.
        if (const CStr missing = NoBranchReason(*pSet); !missing.IsEmpty()) {
            AddError(missing);
            m_aFailed[js] = 1;
            m_bErrorPage = true;
            // Data set 0 is the sample the report is about, so its failure ends the pass. A failed
            // overlay is only marked, and the loop goes on with the next one.
            if (j == 0)
                return 0;
            continue;
        }
        GAD::PointTable table;
        pSet->GetPoints(table, 1, *this);
        std::vector<CZVPoint> points;
        points.reserve(table.GetCount());
        for (WORD k = 0; k < table.GetCount(); ++k)
            points.push_back(table.GetAt(k));
        // The result takes its point count as a 16-bit word, so 65536 points would wrap to 0. Such
        // a set is treated as failed instead.
        if (!PreparePoints(points) || points.size() > 0xFFFF) {
            m_aFailed[js] = 1;
            m_bErrorPage = true;
            if (j == 0)
                return 0;
            continue;
        }
        auto pInput = std::make_unique<SBJHInput>();
        pInput->dDensity = pSet->GetProperty(GAD::PROP_DENSITY_CONVERSION);
        pInput->strAdsorptive = pSet->GetAdsorptive();
        pInput->points = std::move(points);
        // The count comes from the input because the local vector has just been moved from.
        auto pResult = std::make_unique<SBJHResult>(static_cast<WORD>(pInput->points.size()));
        // The result reports a failed allocation through a flag. This ends the pass even for an
        // overlay, unlike the other failures.
        if (pResult->allocFailed != 0) {
            ReportOutOfMemory();
            return 0;
        }
        // The data set is calculated with its own sample's settings.
        CBJHBaseReportType* pSettings = dynamic_cast<CBJHBaseReportType*>(pSet->GetReportType(GetReportCode()));
        // The cast gives null when the sample has no settings object of this kind; the running
        // report's own settings then serve for both roles.
        CSampleKernel kernel(*this, pSettings != nullptr ? *pSettings : *this);
        const bool bOk = kernel.CalcPoreDistribution(*pInput, *pResult);
        // The input is stored before the outcome is looked at, the result only on success.
        m_aInputs[js] = std::move(pInput);
        if (bOk) {
            m_aResults[js] = std::move(pResult);
            const CStr note(IDS_USABLE_NOTE);
            // The note is remembered across passes, so it appears once in a run however many data
            // sets succeed. It is shown again after the error list has been emptied.
            if (note != m_strNote) {
                AddError(note);
                m_strNote = note;
            }
        } else {
            m_aFailed[js] = 1;
            m_bErrorPage = true;
            AddError(FormatToStr(MakeFormatFromId(j == 0 ? IDS_SAMPLE_FAILED : IDS_OVERLAY_FAILED) %
                                 GetDisplayName()));
            if (j == 0)
                return 0;
        }
    }
    return 1;
}

// ---- editors -----------------------------------------------------------------------------------

namespace {

SBJHEditorHooks& BJHEditorHooks()
{
    // A static inside the function is built on first use, so the editors library can register
    // during start-up whatever the order of initialization. There is one set of hooks, and a later
    // registration replaces the earlier one.
    static SBJHEditorHooks s_hooks;
    return s_hooks;
}

} // namespace

void SetBJHEditorHooks(const SBJHEditorHooks& hooks) { BJHEditorHooks() = hooks; }

bool CBJHBaseReportType::Edit(void* pParentWindow)
{
    const SBJHEditorHooks& hooks = BJHEditorHooks();
    // The null test comes first, so an unregistered editor answers false and is never called.
    return hooks.pOptionEditor != nullptr && hooks.pOptionEditor(*this, GetEditFormId(), pParentWindow);
}

bool CBJHBaseReportType::EditInteractive(void* pParentWindow, CReportType* /*pIsotherm*/, GADList* pDataSets,
                                         int /*nEditor*/)
{
    const SBJHEditorHooks& hooks = BJHEditorHooks();
    return hooks.pInteractiveEditor != nullptr &&
           hooks.pInteractiveEditor(*this, GetInteractiveFormId(), pDataSets, pParentWindow);
}

// ---- older records -----------------------------------------------------------------------------

void CBJHBaseReportType::ImportOldSettings1(CStr& /*notes*/, const BYTE* pRecord, std::size_t nSize)
{
    // Only the BJH types take anything from this record. The size covers the last field used, a
    // two-byte word at 8494, so every fixed offset below lies inside the record.
    if (!IsBJH() || pRecord == nullptr || nSize < 8496)
        return;
    BYTE curve = 0;
    ReadOldByte(pRecord, nSize, 8358, curve);
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    ReadOldFloat(pRecord, nSize, 8360, a);
    ReadOldFloat(pRecord, nSize, 8364, b);
    ReadOldFloat(pRecord, nSize, 8368, c);
    // Here 0 selects Harkins-Jura; the other old layout uses 1 for it. The Halsey coefficients
    // also differ: this layout stores the first one second and with the opposite sign, so a = 3.5
    // and b = -5 become 5 and 3.5.
    if (curve == 0) {
        m_nThickness = Equation::HARKINS_JURA;
        *m_Harkins.Coefficient(0) = a;
        *m_Harkins.Coefficient(1) = b;
        *m_Harkins.Coefficient(2) = c;
    } else {
        m_nThickness = Equation::HALSEY;
        *m_Halsey.Coefficient(0) = -b;
        *m_Halsey.Coefficient(1) = a;
        *m_Halsey.Coefficient(2) = c;
    }
    ReadOldFloat(pRecord, nSize, 8350, m_dLower);
    ReadOldFloat(pRecord, nSize, 8354, m_dUpper);
    // Entry i feeds enable word i + 1. The offsets do not rise steadily because the record lists
    // the plots in another order than this class: on desorption plot 1 comes from 8486 and plot 4
    // from 8484. Sorting the tables would switch on the wrong plots.
    static constexpr std::array<std::size_t, 6> kAds{8472, 8478, 8482, 8474, 8476, 8480};
    static constexpr std::array<std::size_t, 6> kDes{8486, 8490, 8494, 8484, 8488, 8492};
    const auto& offsets = IsAdsorption() ? kAds : kDes;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        WORD w = 0;
        ReadOldWord(pRecord, nSize, offsets[i], w);
        m_aEnable[i + 1] = w != 0 ? 1 : 0;
    }
    // The tabular report and the summary are switched on without consulting the record.
    m_aEnable[0] = 1;
    m_aEnable[7] = 1;
    m_nInterval = 1;
}

void CBJHBaseReportType::ImportOldSettings3(CStr& notes, const BYTE* pRecord, std::size_t nSize, int /*nArgument*/)
{
    // The size is the end of the sixth plot block, 168 + 6 * 20 = 288. The direct indexing below
    // relies on this check.
    if (!IsBJH() || pRecord == nullptr || nSize < 288)
        return;
    const BYTE curve = pRecord[132];
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    ReadOldFloat(pRecord, nSize, 133, a);
    ReadOldFloat(pRecord, nSize, 137, b);
    ReadOldFloat(pRecord, nSize, 141, c);
    // In this layout 1 selects Harkins-Jura, and the Halsey coefficients are exchanged without a
    // change of sign.
    if (curve == 1) {
        m_nThickness = Equation::HARKINS_JURA;
        *m_Harkins.Coefficient(0) = a;
        *m_Harkins.Coefficient(1) = b;
        *m_Harkins.Coefficient(2) = c;
    } else {
        m_nThickness = Equation::HALSEY;
        *m_Halsey.Coefficient(0) = b;
        *m_Halsey.Coefficient(1) = a;
        *m_Halsey.Coefficient(2) = c;
    }
    ReadOldFloat(pRecord, nSize, 146, m_dLower);
    ReadOldFloat(pRecord, nSize, 150, m_dUpper);
    ReadOldFloat(pRecord, nSize, 154, m_dFraction);
    m_aEnable[0] = pRecord[158] != 0 ? 1 : 0;
    if (pRecord[159] == 1)
        notes.Append(CStr(IDS_OLD_NOTE));
    for (WORD i = 0; i < 6; ++i) {
        // The byte is signed: 0xFF reads as -1, which the range check below turns into 0.
        int kind = static_cast<signed char>(pRecord[162 + i]);
        // Only the first column has its kind 10 changed to 11; in the other five, 10 stays 10. The
        // change has to come before the range check, so that the final number is the one tested.
        if (i == 0 && kind == 10)
            kind = 11;
        // A kind outside the enumeration becomes a column without data.
        m_Columns.SetColumnKind(i, static_cast<BJHColumnEnum>(kind >= 0 && kind < BJH_COL_COUNT ? kind : 0));
    }
    for (std::size_t k = 0; k < m_aPlots.size(); ++k) {
        // Blocks are 20 bytes long, so the third plot (k = 2) starts at 208. The first byte of a
        // block is the plot's enable flag, and the whole block also goes to the plot's own import.
        const BYTE* pBlock = pRecord + 168 + 20 * k;
        m_aEnable[k + 1] = pBlock[0] != 0 ? 1 : 0;
        m_aPlots[k].ImportOldBlock(pBlock, 20);
    }
    m_aEnable[7] = pRecord[33] != 0 ? 1 : 0;
    // Imported reports use the calculated classes, not the sizes of the fixed table.
    m_nInterval = 1;
}

// This library's seam (core/Seams.h).
const CSeam kBJHEditorsSeam("BJH editors", "reports/mesopore", [] { return BJHEditorHooks().pOptionEditor != nullptr && BJHEditorHooks().pInteractiveEditor != nullptr; });
