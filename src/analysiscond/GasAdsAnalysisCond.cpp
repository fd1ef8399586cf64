/*
 * Ties the option blocks, the pressure table and four gases together into one set of analysis
 * conditions, either in a file of its own or inside a parent. Construction sets defaults, attaches
 * to the file and then reads the gases, which are stored as separate parts after the main record.
 * ReadData accepts the flat layout of versions 1 to 4 as well as the later layout of nested block
 * records, while WriteData produces the current one. The summary chains the sections of the
 * blocks, and capabilities choose its rows and the editor templates. ReplaceFromFile loads another
 * file into a temporary object and copies it over record by record.
 */
#include "analysiscond/GasAdsAnalysisCond.h"

#include <algorithm>
#include <sstream>

#include "analysiscond/ReportListLink.h"
#include "analysiscond/SummaryOutput.h"
#include "core/BinaryIO.h"
#include "core/EditorRegistry.h"
#include "reports/model/ExportOpts.h"
#include "runlink/CapabilityRegistry.h"
#include "storage/FileAttributes.h"
#include "storage/FileManager.h"
#include "storage/Hub.h"
#include "storage/SubsetFile.h"

namespace {

constexpr UINT IDS_DEFAULT_DESCRIPTION = 5008;
constexpr UINT IDS_CONDITIONS_TITLE = 8473;
constexpr UINT IDS_DESCRIPTION = 8454;
constexpr UINT IDS_COLLECTION = 8455;
constexpr UINT IDS_BY_TABLE = 8456;
constexpr UINT IDS_BY_DOSING = 8457;
constexpr UINT IDS_NO_HEADER = 8462;
constexpr UINT IDS_ABSOLUTE = 8465;

constexpr int kTitleRight = 575;

constexpr const char16_t* kLayoutVersion = u"V01.00";
constexpr const char16_t* kAnalysisGas = u"N2";

// Narrow description widths of the older records.
constexpr std::uint64_t kV1DescriptionBytes = 60;
// Used for versions 2 to 8; from version 9 on the description is a CStr record.
constexpr std::uint64_t kNarrowDescriptionBytes = 41;

// The values that the blocks store themselves from version 7 on, as the
// older records imply them.
constexpr WORD kOldAnalysisMethod = 0;
// Versions 1 to 5 take these values; a version 6 record brings its own at its end.
constexpr double kOldEvacuationRateMin = 300.0;
constexpr WORD kOldMethodTime = 10;
constexpr WORD kOldFreespaceReserved = 0;

// The fields of the flat record of versions 1 to 4, in stream order.
struct SFlatRecord {
    WORD nEquilInterval = 0;
    WORD wLimitFlag = 0;
    double dMaxVolumeInc = 0.0;
    double dRelTolerance = 0.0;
    double dAbsTolerance = 0.0;
    WORD nHighPressureDelay = 0;
    WORD bFastEvacuation = 0;
    double dUnrestrictedPressure = 0.0;
    WORD bTimedStep = 0;
    WORD nTimedStepDuration = 0;
    double dEvacuationTime = 0.0;
};

// The && chain reads from left to right and stops at the first failure, so the order of the
// operands is the stream layout: six u16 fields and five doubles, 52 bytes in all.
bool ReadFlat(std::istream& is, SFlatRecord& f)
{
    using namespace NBinaryIO;
    return ReadU16(is, f.nEquilInterval) && ReadU16(is, f.wLimitFlag) && ReadDouble(is, f.dMaxVolumeInc) &&
           ReadDouble(is, f.dRelTolerance) && ReadDouble(is, f.dAbsTolerance) &&
           ReadU16(is, f.nHighPressureDelay) && ReadU16(is, f.bFastEvacuation) &&
           ReadDouble(is, f.dUnrestrictedPressure) && ReadU16(is, f.bTimedStep) &&
           ReadU16(is, f.nTimedStepDuration) && ReadDouble(is, f.dEvacuationTime);
}

} // namespace

// ---- CAnalysisCondAdsorptiveData -------------------------------------------------------------

CAnalysisCondAdsorptiveData::CAnalysisCondAdsorptiveData(CCoordSubset* pOwner, const CStr& gasName)
    : CGasAdsAdsorptiveData(pOwner, kDataId, gasName)
{
}

CAnalysisCondAdsorptiveData::CAnalysisCondAdsorptiveData(CFileManager* pManager, const CFileSpec& fileSpec,
                                                         LONG mode)
    : CGasAdsAdsorptiveData(pManager, fileSpec, mode, kDataId, CStr(kAnalysisGas))
{
}

CAnalysisCondAdsorptiveData::~CAnalysisCondAdsorptiveData() = default;

// Takes the base type, so an adsorptive kept under another data id, such as the termination
// backfill gas, can be assigned to the analysis gas.
CAnalysisCondAdsorptiveData& CAnalysisCondAdsorptiveData::operator=(const CGasAdsAdsorptiveData& other)
{
    Assign(other);
    return *this;
}

// ---- construction ------------------------------------------------------------------------------

CGasAdsAnalysisCond::CGasAdsAnalysisCond(CFileManager* pManager, const CFileSpec& fileSpec, LONG kind)
    : CCoordSubset(pManager, fileSpec, kind, kind != Hub::ACCESS_READ_NO_CACHE),
      m_eIsoCollectType(COLLECT_BY_TABLE),
      m_bAbsolutePressure(0),
      m_PressureOpt(this),
      m_DoseOpt(this),
      m_Prep(this),
      m_Freespace(this),
      m_Equil(this),
      m_Backf(this),
      m_PressureTable(NReportListLink::GetFileTypeData(CCoordSubset::CODE_SAMPLE)),
      m_PoAndT(this),
      m_AdsorptiveData(this, CStr(kAnalysisGas))
{
    // The blocks received this while the object was still being built; work that needs them
    // complete waits until here.
    Construct();
}

CGasAdsAnalysisCond::CGasAdsAnalysisCond(CCoordSubset* pParent)
    : CCoordSubset(pParent),
      m_eIsoCollectType(COLLECT_BY_TABLE),
      m_bAbsolutePressure(0),
      m_PressureOpt(this),
      m_DoseOpt(this),
      m_Prep(this),
      m_Freespace(this),
      m_Equil(this),
      m_Backf(this),
      m_PressureTable(NReportListLink::GetFileTypeData(CCoordSubset::CODE_SAMPLE)),
      m_PoAndT(this),
      m_AdsorptiveData(this, CStr(kAnalysisGas))
{
    Construct();
}

// Shared end of both constructors. Defaults have to come before attaching, because the read
// replaces just what the record holds: a version 4 record, for instance, has no dose options, and
// they stay at their defaults.
void CGasAdsAnalysisCond::Construct()
{
    CGasAdsAnalysisCond::SetDefaults();
    if (AttachToFile() && GetSubsetFile() != nullptr && GetVersion() >= kVersion) {
        // Attaching reads the record alone; its gases follow it.
        CSubsetFile* pFile = GetSubsetFile();
        // Same order as in WriteParts. The chain stops at the first gas that cannot be read, and
        // the later ones stay as constructed.
        static_cast<void>(m_Prep.GetBackfillGas().ReadParts(pFile) && m_PoAndT.GetPsatGas().ReadParts(pFile) &&
                          m_Backf.GetTermBackfillGas().ReadParts(pFile) && m_AdsorptiveData.ReadParts(pFile));
    }
}

CGasAdsAnalysisCond::~CGasAdsAnalysisCond() = default;

std::unique_ptr<CCoordSubset> CGasAdsAnalysisCond::Create(const CFileSpec& fileSpec, LONG kind)
{
    return std::make_unique<CGasAdsAnalysisCond>(GetFileManager(), fileSpec, kind);
}

bool CGasAdsAnalysisCond::RegisterFactory()
{
    return RegisterObjectFactory(kDataId, &CGasAdsAnalysisCond::Create, 2);
}

// The answer comes from the part map, so the same stored conditions can give other summary rows
// and editor templates under another map.
bool CGasAdsAnalysisCond::HasCapability(LONG nCode) const
{
    return LookUpCapability(GetPartMap(), nCode);
}

// True for conditions that have a file and no parent. SetDefaults relies on it to stamp attributes
// on such a file and not on one that belongs to a parent.
bool CGasAdsAnalysisCond::IsStandAlone() const
{
    return GetParent() == nullptr && GetSubsetFile() != nullptr;
}

// ---- the part ------------------------------------------------------------------------------------

WORD CGasAdsAnalysisCond::ReadParts(CSubsetFile* pFile)
{
    // The record has to be read first, since GetVersion() then tells whether gas parts follow.
    // Before kVersion there are none, and asking for them would turn a good read into a failure.
    const WORD result = CCoordSubset::ReadParts(pFile);
    if (GetVersion() < kVersion)
        return result;
    const bool bAll = result != 0 && m_Prep.GetBackfillGas().ReadParts(pFile) != 0 &&
                      m_PoAndT.GetPsatGas().ReadParts(pFile) != 0 &&
                      m_Backf.GetTermBackfillGas().ReadParts(pFile) != 0 && m_AdsorptiveData.ReadParts(pFile) != 0;
    return bAll ? 1 : 0;
}

// Writes the main record and then the gases in the order in which ReadParts and Construct read
// them; a change of order has to be made in all three.
WORD CGasAdsAnalysisCond::WriteParts(CSubsetFile* pFile)
{
    const bool bAll = CCoordSubset::WriteParts(pFile) != 0 && m_Prep.GetBackfillGas().WriteParts(pFile) != 0 &&
                      m_PoAndT.GetPsatGas().WriteParts(pFile) != 0 &&
                      m_Backf.GetTermBackfillGas().WriteParts(pFile) != 0 &&
                      m_AdsorptiveData.WriteParts(pFile) != 0;
    // Root attributes describe the file as a whole, so conditions inside a parent do not write
    // them.
    if (GetParent() == nullptr && pFile != nullptr && IsValid())
        WriteRootAttributes(*pFile, CStr(kKindText), GetName());
    return bAll ? 1 : 0;
}

// ---- data container ------------------------------------------------------------------------------

void CGasAdsAnalysisCond::SetDefaults()
{
    m_sDescription = CStr(IDS_DEFAULT_DESCRIPTION);
    m_eIsoCollectType = COLLECT_BY_TABLE;
    m_Prep.SetDefaults();
    m_Freespace.SetDefaults();
    m_Equil.SetDefaults();
    m_Backf.SetDefaults();
    m_PressureTable.SetDefaults();
    m_PressureOpt.SetDefaults();
    m_DoseOpt.SetDefaults();
    m_PoAndT.SetDefaults();
    m_bAbsolutePressure = 0;
    // Inside the conditions the relative pressure is always the rows'
    // primary value.
    m_PressureTable.SetAbsolutePrimary(0);

    // A model text already in the file is kept, while the layout version and the kind are set anew
    // each time.
    if (IsStandAlone()) {
        CSubsetFile* pFile = GetSubsetFile();
        if (pFile->GetAttribute(FATTR_MODEL).IsEmpty() && GetManager() != nullptr)
            pFile->SetAttribute(FATTR_MODEL, GetManager()->GetModelText(GetCode()));
        pFile->SetAttribute(FATTR_LAYOUT_VERSION, CStr(kLayoutVersion));
        pFile->SetAttribute(FATTR_KIND, CStr(kKindText));
    }
}

// Mirrors WriteData: the version byte, the description, the u16 collection type, the eight blocks
// and the u16 absolute-pressure flag. The gases are not counted, as they are parts of their own. A
// field added to the record has to be added here too.
DWORD CGasAdsAnalysisCond::GetSize() const
{
    return 1 + m_sDescription.GetStreamSize() + 2 + m_Prep.GetSize() + m_Freespace.GetSize() + m_Equil.GetSize() +
           m_Backf.GetSize() + m_PressureTable.GetSize() + m_PressureOpt.GetSize() + m_DoseOpt.GetSize() +
           m_PoAndT.GetSize() + 2;
}

WORD CGasAdsAnalysisCond::ReadData(std::istream& is)
{
    using namespace NBinaryIO;
    const BYTE v = GetVersion();

    bool bText = true;
    // The description leads every version but has three forms: a field of 60 bytes in version 1,
    // one of 41 bytes in versions 2 to 8, and a CStr record after that.
    if (v < 2)
        bText = m_sDescription.AssignFromBuffer(is, kV1DescriptionBytes);
    else if (v < 9)
        bText = m_sDescription.AssignFromBuffer(is, kNarrowDescriptionBytes);
    else
        bText = m_sDescription.ReadBinary(is);
    if (!bText)
        return 0;

    // Version 5 replaced the flat fields by complete block records, each read through its block's
    // own Read.
    if (v >= 5) {
        if (!ReadU16(is, m_eIsoCollectType))
            return 0;
        // Record order; a block that refuses its record ends the read.
        if (!m_Prep.Read(is) || !m_Freespace.Read(is) || !m_Equil.Read(is) || !m_Backf.Read(is) ||
            !m_PressureTable.Read(is) || !m_PressureOpt.Read(is) || !m_DoseOpt.Read(is) || !m_PoAndT.Read(is))
            return 0;
        // Versions 5 to 7 end without this flag, which then keeps its earlier value, 0 after
        // construction.
        if (v >= 8 && !ReadU16(is, m_bAbsolutePressure))
            return 0;
    } else if (!ReadFlatRecord(is, v)) {
        return 0;
    }

    // The locals start with the old fixed values and version 6 overwrites them from the stream, so
    // both cases share the assignments below. These have to follow the block reads, which could
    // otherwise replace them.
    if (v < 7) {
        WORD nMethod = kOldAnalysisMethod;
        double dRateMin = kOldEvacuationRateMin;
        WORD nMethodTime = kOldMethodTime;
        WORD nReserved = kOldFreespaceReserved;
        if (v == 6 && !(ReadU16(is, nMethod) && ReadDouble(is, dRateMin) && ReadU16(is, nMethodTime) &&
                        ReadU16(is, nReserved)))
            return 0;
        m_Equil.m_eMethod = nMethod;
        m_Prep.m_dEvacuationRateMin = dRateMin;
        m_Equil.m_nMethodTime = nMethodTime;
        m_Freespace.m_nReserved = nReserved;
    }
    // Repeated after the read so that the rule set in SetDefaults holds whatever the table's
    // record brought.
    m_PressureTable.SetAbsolutePrimary(0);
    return is.good() ? 1 : 0;
}

// Reads versions 1 to 4, whose single values belong to several of today's blocks. The stream is
// read to its end before the fields are handed out, so a short record fails before they are
// assigned. Stream order is the flat fields, the backfill fields, then four block records.
WORD CGasAdsAnalysisCond::ReadFlatRecord(std::istream& is, BYTE v)
{
    using namespace NBinaryIO;
    SFlatRecord flat;
    if (!ReadFlat(is, flat))
        return 0;
    WORD nBackfillGas = 0;
    // Versions 3 and 4 put one byte before the gas code and two flags after it. The byte has to be
    // consumed although its value is not used, or the following fields would be read one byte off.
    // Versions 1 and 2 hold just the code and leave the flags as they were.
    if (v >= 3) {
        BYTE byUnused = 0;
        WORD bBackfill = 0;
        WORD bTermBackfill = 0;
        if (!ReadU8(is, byUnused) || !ReadU16(is, nBackfillGas) || !ReadU16(is, bBackfill) ||
            !ReadU16(is, bTermBackfill))
            return 0;
        m_Backf.m_bBackfill = bBackfill;
        m_Backf.m_bTermBackfill = bTermBackfill;
    } else if (!ReadU16(is, nBackfillGas)) {
        return 0;
    }
    // This order differs from that of the later versions, and the preparation, equilibration,
    // backfill and dose blocks have no record here.
    if (!m_PressureTable.Read(is) || !m_Freespace.Read(is) || !m_PressureOpt.Read(is) || !m_PoAndT.Read(is))
        return 0;

    // The flat fields win over what the pressure-options record brought.
    m_Equil.SetSingleInterval(flat.nEquilInterval);
    // Just the low byte of the word counts: 0x0001 turns the limit on, 0x0100 leaves it off.
    m_PressureOpt.m_bLimitVolumeInc = (flat.wLimitFlag & 0xFF) != 0 ? 1 : 0;
    m_PressureOpt.m_dMaxVolumeInc = flat.dMaxVolumeInc;
    m_PressureOpt.m_dRelTolerance = flat.dRelTolerance;
    m_PressureOpt.m_dAbsTolerance = flat.dAbsTolerance;
    m_Equil.SetHighPressureDelay(flat.nHighPressureDelay);
    m_Prep.m_bFastEvacuation = flat.bFastEvacuation;
    m_Prep.m_dUnrestrictedPressure = flat.dUnrestrictedPressure;
    m_Prep.m_bTimedStep = flat.bTimedStep;
    m_Prep.m_nTimedStepDuration = flat.nTimedStepDuration;
    m_Prep.m_dEvacuationTime = flat.dEvacuationTime;
    // Same rule as version 1 of the backfill record: code 0 is helium, any other nitrogen.
    m_Backf.m_strBackfillGas = nBackfillGas != 0 ? u"N2" : u"He";
    // The flat layout stores no collection type.
    m_eIsoCollectType = COLLECT_BY_TABLE;
    return 1;
}

// Writes the current layout, whichever version was read. The order has to match the block path of
// ReadData; the four values that version 6 kept at its end are not repeated, since their blocks
// store them now.
WORD CGasAdsAnalysisCond::WriteData(std::ostream& os)
{
    using namespace NBinaryIO;
    m_sDescription.WriteBinary(os);
    WriteU16(os, m_eIsoCollectType);
    if (!m_Prep.Write(os) || !m_Freespace.Write(os) || !m_Equil.Write(os) || !m_Backf.Write(os) ||
        !m_PressureTable.Write(os) || !m_PressureOpt.Write(os) || !m_DoseOpt.Write(os) || !m_PoAndT.Write(os))
        return 0;
    WriteU16(os, m_bAbsolutePressure);
    return os.good() ? 1 : 0;
}

// ---- report ----------------------------------------------------------------------------------------

CReportDataItemBase* CGasAdsAnalysisCond::AddExportItems(CReportTypeData* page, CReportModel* model,
                                                         const CExportOpts* options, CReportDataItemBase* after)
{
    // Returning the given item keeps the caller's chain of items intact when there is nothing to
    // add to.
    if (page == nullptr || model == nullptr)
        return after;
    return AddSummaryItems(*model, *page, options, after, true);
}

// Each section is placed after pLast and returns the item that the next one follows, so the order
// of the calls is the order on the page. A skipped section leaves pLast alone, and the next one
// closes up.
CReportDataItemBase* CGasAdsAnalysisCond::AddSummaryItems(CReportModel& report, CReportTypeData& page,
                                                          const CExportOpts* pOptions, CReportDataItemBase* pAfter,
                                                          bool bWithHeader) const
{
    using namespace NSummary;
    // Stands in for missing options. It is a named local because the reference below has to stay
    // valid to the end of the method.
    const CExportOpts defaults;
    const CExportOpts& options = pOptions != nullptr ? *pOptions : defaults;
    const bool bShowLabels = options.ShowLabels();

    CReportParamTable table(bShowLabels, &page, pAfter, Text(IDS_CONDITIONS_TITLE), kSummaryLeft, kTitleRight, report);
    if (bWithHeader) {
        table.AddTextRow(IDS_DESCRIPTION, m_sDescription);
        if (HasCapability(CAP_FULL_EDITOR))
            table.AddResRow(IDS_COLLECTION, m_eIsoCollectType == COLLECT_BY_TABLE ? IDS_BY_TABLE : IDS_BY_DOSING);
        if (HasCapability(CAP_ABSOLUTE_ROW))
            table.AddYesNoRow(IDS_ABSOLUTE, m_bAbsolutePressure != 0);
    } else {
        table.AddTextRow(IDS_NO_HEADER, CStr(u" "));
    }
    CReportDataItemBase* pLast = &table.GetTableData();

    // The targets appear just for collection by table and when the options pass on. The options
    // are copied first, so that switching off kCollectedData2 does not reach the caller's object.
    if (options.PassOn() != 0 && m_eIsoCollectType == COLLECT_BY_TABLE) {
        CExportOpts tableOptions = options;
        tableOptions.Set(CExportOpts::kCollectedData2, 0);
        pLast = m_PressureTable.AddTargetSummaryItems(report, page, pLast, m_bAbsolutePressure != 0,
                                                      HasCapability(CAP_PER_ROW_TARGETS), &tableOptions);
    }
    pLast = m_Prep.AddSummaryItems(report, page, pLast, bShowLabels);
    pLast = m_Freespace.AddSummaryItems(report, page, pLast, bShowLabels);
    pLast = m_PoAndT.BuildSummaryTable(report, page, pLast, bShowLabels);
    if (HasCapability(CAP_DOSE_SUMMARY)) {
        // Exactly one of the two blocks is shown, chosen by the collection type: dosing shows the
        // dose options, any other value the pressure options.
        if (m_eIsoCollectType == COLLECT_BY_DOSING)
            pLast = m_DoseOpt.AddSummaryItems(report, page, pLast, bShowLabels);
        else
            pLast = m_PressureOpt.AddSummaryItems(report, page, pLast, bShowLabels);
    }
    pLast = m_Equil.AddSummaryItems(report, page, pLast, m_bAbsolutePressure != 0, bShowLabels);
    if (HasCapability(CAP_BACKFILL_SUMMARY))
        pLast = m_Backf.AddSummaryItems(report, page, pLast, bShowLabels);
    return pLast;
}

// The first source that applies wins: the second low-pressure dose, then the first one, then the
// dose increment of the first table row. With both flags set and doses of 0.5 and 2, the second
// dose, 2, is returned. 0 means that no source applies.
double CGasAdsAnalysisCond::GetDoseAmount() const
{
    if (m_PressureOpt.m_bSecondLowPressDose != 0)
        return m_PressureOpt.m_dSecondLowPressDose;
    if (m_PressureOpt.m_bLowPressDose != 0)
        return m_PressureOpt.m_dLowPressDose;
    // The count is checked before GetAt(0), as the table may be empty; later rows are not looked
    // at.
    if (HasCapability(CAP_PER_ROW_TARGETS) && m_PressureTable.GetCount() > 0)
        return m_PressureTable.GetAt(0).GetDoseIncrement().GetValue();
    return 0.0;
}

void CGasAdsAnalysisCond::GetEquilibrationIntervalRange(double& dMin, double& dMax) const
{
    // The common interval is the answer when rows have no targets of their own or the table is
    // empty; minimum and maximum are then equal.
    dMin = dMax = m_Equil.GetRowInterval(0);
    const WORD nRows = m_PressureTable.GetCount();
    if (!HasCapability(CAP_PER_ROW_TARGETS) || nRows == 0)
        return;
    // Starts over from row 0, so that the common interval cannot widen the range. Rows of 5, 20
    // and 10 give 5 to 20, even if the common interval is 600.
    dMin = dMax = m_PressureTable.GetAt(0).GetEquilInterval().GetValue();
    for (WORD i = 1; i < nRows; ++i) {
        const double dInterval = m_PressureTable.GetAt(i).GetEquilInterval().GetValue();
        dMin = std::min(dMin, dInterval);
        dMax = std::max(dMax, dInterval);
    }
}

// ---- editors ---------------------------------------------------------------------------------------

// ---- editors -------------------------------------------------------------------------------------

namespace {
// The editor functions are looked up in a registry under the data id, so these conditions work
// without editors too: with no hook registered, Edit returns 0 and CreateNoviceSubEditor returns
// nullptr.
CGasAdsAnalysisCond::SEditorHooks EditorHooks()
{
    return GetEditors<CGasAdsAnalysisCond::SEditorHooks>(RecordEditors(CGasAdsAnalysisCond::kDataId));
}
} // namespace

WORD CGasAdsAnalysisCond::Edit(CContainer* pContainer)
{
    return EditorHooks().pEdit ? EditorHooks().pEdit(*this, pContainer) : 0;
}

CSubEditor* CGasAdsAnalysisCond::CreateNoviceSubEditor(CZVBaseView* pView, UINT nControlId)
{
    return EditorHooks().pCreateNovice ? EditorHooks().pCreateNovice(*this, pView, nControlId) : nullptr;
}

// ---- replacing ------------------------------------------------------------------------------------

namespace {

// One record's stored form carried over into another object of its class.
bool CopyRecord(CDataContainer& from, CDataContainer& to)
{
    // Going through the stored form carries over what the record holds and nothing else. For the
    // conditions this leaves out the gases, which is why ReplaceFromFile copies them one by one.
    std::stringstream stream(std::ios::in | std::ios::out | std::ios::binary);
    return from.Write(stream) != 0 && to.Read(stream) != 0;
}

} // namespace

WORD CGasAdsAnalysisCond::ReplaceFromFile(const CFileSpec& spec, int& nError)
{
    // Stays in force on the early exits unless a more exact error number is found.
    nError = NSubsetFile::ERR_NOT_FOUND;
    CFileManager* pManager = GetManager();
    if (!pManager || spec.IsEmpty())
        return 0;
    // The file is held read-only (and past the folder's attribute cache)
    // while the temporary object reads it once, as it attaches; its error
    // number then tells whether that read succeeded.
    CSubsetFile* pFile = pManager->Open(nullptr, spec, Hub::ACCESS_READ_NO_CACHE, false,
                                        NSubsetFile::ACCESS_READ_FORCED);
    if (!pFile) {
        if (pManager->GetLastOpenError() != 0)
            nError = pManager->GetLastOpenError();
        return 0;
    }
    // Clears older errors, so that a number found later comes from the temporary object's read.
    pFile->ClearLastError();
    WORD result = 0;
    {
        // The inner block destroys the temporary object before the file is released below.
        CGasAdsAnalysisCond temporary(pManager, spec, Hub::ACCESS_READ_NO_CACHE);
        // The error number is of use just when the temporary object is attached to the very file
        // held here.
        if (!temporary.IsValid() || temporary.GetSubsetFile() != pFile) {
            if (pFile->GetLastError() != 0)
                nError = pFile->GetLastError();
        } else if (pFile->GetLastError() != 0) {
            nError = pFile->GetLastError();
        } else {
            // What the file does not hold stays ours: the gases of a record
            // older than version 10.
            nError = 0;
            // Taken after CopyRecord, the version of a version 9 file would already be the current
            // one, and the temporary object's default gases would replace ours.
            const bool bGases = temporary.GetVersion() >= kVersion;   // before a write sets it
            bool bCopied = CopyRecord(temporary, *this);
            if (bGases) {
                // The copy stands to the left of &&, so the remaining gases are still copied after
                // one has failed; bCopied remembers the failure.
                bCopied = CopyRecord(temporary.m_Prep.GetBackfillGas(), m_Prep.GetBackfillGas()) && bCopied;
                bCopied = CopyRecord(temporary.m_PoAndT.GetPsatGas(), m_PoAndT.GetPsatGas()) && bCopied;
                bCopied = CopyRecord(temporary.m_Backf.GetTermBackfillGas(), m_Backf.GetTermBackfillGas()) && bCopied;
                bCopied = CopyRecord(temporary.m_AdsorptiveData, m_AdsorptiveData) && bCopied;
            }
            result = bCopied ? 1 : 0;
        }
    }
    // Pairs with the successful Open above; each path past the open check comes through here.
    pManager->Release(nullptr, pFile);
    return result;
}

// The tests run by priority and the first match decides: a part map with both the full editor and
// per-row targets gets 11071.
UINT CGasAdsAnalysisCond::GetEditorTemplateId() const
{
    if (HasCapability(CAP_FULL_EDITOR))
        return 11071;
    if (HasCapability(CAP_PER_ROW_TARGETS))
        return 12159;
    if (HasCapability(CAP_EDITOR_2402))
        return 2402;
    return 12166;
}

// Chosen apart from the main template; 2404 goes before 12505, and 11102 serves maps with neither
// capability.
UINT CGasAdsAnalysisCond::GetPrepEditorTemplateId() const
{
    if (HasCapability(CAP_PREP_TEMPLATE_2404))
        return 2404;
    if (HasCapability(CAP_PREP_TEMPLATE_12505))
        return 12505;
    return 11102;
}

// Works like the other two choices: 11155 goes before 12514, and 11170 is the fallback.
UINT CGasAdsAnalysisCond::GetFreespaceEditorTemplateId() const
{
    if (HasCapability(CAP_FREESPACE_TEMPLATE_11155))
        return 11155;
    if (HasCapability(CAP_FREESPACE_TEMPLATE_12514))
        return 12514;
    return 11170;
}
