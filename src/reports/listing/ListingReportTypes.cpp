/*
 * Builds, stores, restores and prints the settings of the options, sample-log and validation
 * reports. Registration hands the registry a creator for each of these kinds; the creator makes
 * the concrete class, whose base constructors set the defaults before its own body attaches it to
 * the file. ReadData, WriteData and GetSize describe one record layout and must change together.
 * PrintReport finds the sample of the first data set and lets it, or its log, add the items after
 * pAfter. The validation type also keeps flags indexed by report code, which its summary turns
 * into yes or no rows.
 */
#include "reports/listing/IsothermReportRow.h"
#include "reports/listing/ListingReportTypes.h"
#include "reports/listing/ListingEditorHooks.h"

#include <istream>
#include <ostream>

#include "core/BinaryIO.h"
#include "core/EditorRegistry.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportOptions.h"
#include "reports/model/ReportTableBuilders.h"
#include "sample/GasAdsSample.h"
#include "sample/SampleLog.h"

using namespace NBinaryIO;

namespace {

constexpr UINT IDS_SWITCH_YES = 3700;
constexpr UINT IDS_SWITCH_NO = 3701;

// Each instantiation has the same signature, so its address can serve as a registry creator
// whatever T is. T needs a constructor taking these four arguments; the caller owns the result.
template <class T>
std::unique_ptr<CReportTypeBase> Create(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                                        const SReportKindInfo& kind)
{
    return std::make_unique<T>(pManager, fileSpec, openMode, kind);
}

} // namespace

// ---- shared ------------------------------------------------------------------------------------------

CListingReportType::CListingReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                                       const SReportKindInfo& kind)
    : CReportType(pManager, fileSpec, openMode, kind.nOptionKey, kind.nCode, kind.nNameId, kind.nTitleId, 0)
{
}

CListingReportType::CListingReportType(const CListingReportType& other, CCoordSubset* pOwner)
    : CReportType(other, pOwner)
{
}

WORD CListingReportType::DoPlotReport(GADList& dataSets, int /*nCount*/)
{
    if (dataSets.GetCount() < 1) {
        ReportNoData();
        return 0;
    }
    return 1;
}

// Null covers three cases: an empty list, a null first entry, and a sample that is not a
// CSampleBase, for which the dynamic_cast fails. Later data sets are not looked at.
CSampleBase* CListingReportType::FirstSample(GADList& dataSets)
{
    GAD* pFirst = dataSets.GetCount() > 0 ? dataSets.GetAt(0) : nullptr;
    return pFirst != nullptr ? dynamic_cast<CSampleBase*>(pFirst->GetSample()) : nullptr;
}

// ---- options -----------------------------------------------------------------------------------------

COptionsReportType::COptionsReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                                       const SReportKindInfo& kind)
    : CListingReportType(pManager, fileSpec, openMode, kind)
{
    // Inside a constructor this call reaches this class's own SetDefaults, not an override further
    // down, so a derived type with more settings has to set them itself.
    SetDefaults();
}

COptionsReportType::COptionsReportType(const COptionsReportType& other, CCoordSubset* pOwner)
    : CListingReportType(other, pOwner), m_wOutput(other.m_wOutput)
{
}

void COptionsReportType::SetDefaults()
{
    CReportType::SetDefaults();
    m_wOutput = 1;
}

// The 2 bytes are the output word that WriteData appends. The size is that of the current layout,
// even when the settings were read from an older record.
DWORD COptionsReportType::GetSize() const { return CReportTypeBase::GetSize() + 2; }

WORD COptionsReportType::ReadData(std::istream& is)
{
    // Taken before the base read, so the layout is chosen by the version as it stood on entry.
    const BYTE version = GetVersion();
    if (CReportTypeBase::ReadData(is) == 0)
        return 0;
    // The old block lies between the base settings and the word, so it must be consumed first.
    // With version 1 the order is base, old block, word; with version 2 it is base, word.
    if (version < 2 && !SkipOldTrailingBlock(is))
        return 0;
    return ReadU16(is, m_wOutput) ? 1 : 0;
}

WORD COptionsReportType::WriteData(std::ostream& os)
{
    return CReportTypeBase::WriteData(os) != 0 && WriteU16(os, m_wOutput) ? 1 : 0;
}

CReportDataItemBase* COptionsReportType::PrintReport(int /*nSubReport*/, CReportModel& model, CReportTypeData& page,
                                                     GADList& dataSets, CReportDataItemBase* pAfter)
{
    CSampleBase* pSample = FirstSample(dataSets);
    // Without a sample nothing is added and pAfter goes back unchanged, so the caller can go on
    // from the same item.
    return pSample != nullptr ? pSample->AddParameterItems(page, model, pAfter) : pAfter;
}

// ---- sample log --------------------------------------------------------------------------------------

CSmpLogReportType::CSmpLogReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                                     const SReportKindInfo& kind)
    : CListingReportType(pManager, fileSpec, openMode, kind)
{
    SetDefaults();
}

CSmpLogReportType::CSmpLogReportType(const CSmpLogReportType& other, CCoordSubset* pOwner)
    : CListingReportType(other, pOwner), m_wOutput(other.m_wOutput)
{
}

void CSmpLogReportType::SetDefaults()
{
    CReportType::SetDefaults();
    m_wOutput = 1;
}

DWORD CSmpLogReportType::GetSize() const { return CReportTypeBase::GetSize() + 2; }

// The word is kept as read, not reduced to 0 or 1. That matters because GetSubReportCount here
// counts a page only for exactly 1: a stored 2 prints no log, while the options report would print
// its page.
WORD CSmpLogReportType::ReadData(std::istream& is)
{
    return CReportTypeBase::ReadData(is) != 0 && ReadU16(is, m_wOutput) ? 1 : 0;
}

WORD CSmpLogReportType::WriteData(std::ostream& os)
{
    return CReportTypeBase::WriteData(os) != 0 && WriteU16(os, m_wOutput) ? 1 : 0;
}

CReportDataItemBase* CSmpLogReportType::PrintReport(int /*nSubReport*/, CReportModel& model, CReportTypeData& page,
                                                    GADList& dataSets, CReportDataItemBase* pAfter)
{
    CSampleBase* pSample = FirstSample(dataSets);
    CSampleLog* pLog = pSample != nullptr ? pSample->GetSampleLog() : nullptr;
    return pLog != nullptr ? pLog->BuildReportTable(page, model, pAfter) : pAfter;
}

// ---- validation --------------------------------------------------------------------------------------

CValidationReportType::CValidationReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                                             const SReportKindInfo& kind)
    : CListingReportType(pManager, fileSpec, openMode, kind)
{
    SetDefaults();
}

CValidationReportType::CValidationReportType(const CValidationReportType& other, CCoordSubset* pOwner)
    : CListingReportType(other, pOwner), m_aFlags(other.m_aFlags)
{
}

void CValidationReportType::SetDefaults()
{
    CReportType::SetDefaults();
    // Clears flags left from earlier use, since SetDefaults can also be called on an object
    // already filled; only the two set below stay on.
    m_aFlags.fill(0);
    m_aFlags[RC_ISOTHERM - kFirstReportCode] = 1;
    m_aFlags[RC_BET - kFirstReportCode] = 1;
}

// 25 flags of 2 bytes add 50 bytes to the base record.
DWORD CValidationReportType::GetSize() const { return CReportTypeBase::GetSize() + 2 * kFlagCount; }

WORD CValidationReportType::ReadData(std::istream& is)
{
    const BYTE version = GetVersion();
    if (CReportTypeBase::ReadData(is) == 0)
        return 0;
    const int nStored = version < 2 ? kOldFlagCount : kFlagCount;
    for (int i = 0; i < nStored; ++i)
        if (!ReadU16(is, m_aFlags[static_cast<std::size_t>(i)]))
            return 0;
    // An old record fills indexes 0 to 9 only. Indexes 10 to 24 are cleared here, or they would
    // keep whatever the object held before the read.
    for (int i = nStored; i < kFlagCount; ++i)
        m_aFlags[static_cast<std::size_t>(i)] = 0;
    return 1;
}

WORD CValidationReportType::WriteData(std::ostream& os)
{
    if (CReportTypeBase::WriteData(os) == 0)
        return 0;
    for (WORD w : m_aFlags)
        if (!WriteU16(os, w))
            return 0;
    return 1;
}

// The pointer leads into this object's own array, so writing through it changes the setting, and
// it is valid only while the object lives. Code 100 gives index 0, 124 gives index 24, and 99 or
// 125 gives null.
WORD* CValidationReportType::GetFlag(WORD nCode)
{
    if (nCode < kFirstReportCode || nCode >= kFirstReportCode + kFlagCount)
        return nullptr;
    return &m_aFlags[static_cast<std::size_t>(nCode - kFirstReportCode)];
}

WORD CValidationReportType::GetValidationSwitch(WORD nCode) const
{
    // The cast only allows reuse of GetFlag's range check, as nothing is written through the
    // pointer. A code out of range reads as 0, the same as a flag that is off.
    return const_cast<CValidationReportType*>(this)->GetFlag(nCode) != nullptr
               ? m_aFlags[static_cast<std::size_t>(nCode - kFirstReportCode)]
               : 0;
}

CReportDataItemBase* CValidationReportType::PrintReport(int /*nSubReport*/, CReportModel& model,
                                                        CReportTypeData& page, GADList& dataSets,
                                                        CReportDataItemBase* pAfter)
{
    CSampleBase* pSample = FirstSample(dataSets);
    if (pSample == nullptr)
        return pAfter;
    // GetAt(0) and its sample need no further test: FirstSample returns non-null only when both
    // exist.
    return pSample->AddReportOptionItems(page, model, dataSets.GetAt(0)->GetSample()->GetReportOptions(), 1, pAfter);
}

CReportDataItemBase* CValidationReportType::BuildSummary(CReportTypeData& page, CReportModel& model,
                                                         CReportDataItemBase* pAfter, bool bShow,
                                                         const CReportListBase& list) const
{
    CReportParamTable table(bShow, &page, pAfter, GetTitle(), 75, 775, model);
    // Rows follow kSummaryCodes, not the order of the list, and a code the list lacks gets no row.
    // For code 113 the flag at index 13 decides; after reading a version 1 record it is 0, so the
    // row says no.
    for (WORD nCode : kSummaryCodes) {
        const CReportTypeBase* pType = list.FindByCode(nCode);
        if (pType == nullptr)
            continue;
        CStr label = pType->GetTitle();
        label.Append(CStr(u":"));
        table.AddRow(label, CStr(GetValidationSwitch(nCode) != 0 ? IDS_SWITCH_YES : IDS_SWITCH_NO));
    }
    return &table.GetTableData();
}

// The titles and the choice of rows come from the file's report list, but the switches come from
// this object, so flags changed in memory show before they are saved. The temporary sample must
// outlive the BuildSummary call, which uses its list.
CReportDataItemBase* CValidationReportType::PrintOptions(CReportTypeData& page, CReportModel& model,
                                                         CReportDataItemBase* pAfter, bool bShow)
{
    if (GetManager() == nullptr)
        return pAfter;
    // The report list of the file that holds these settings, read anew.
    CGasAdsSample sample(GetManager(), GetFileSpec(), 3);
    CReportOptionsBase* pOptions = sample.GetReportOptions();
    if (pOptions == nullptr)
        return pAfter;
    return BuildSummary(page, model, pAfter, bShow, pOptions->GetReportList());
}

// ---- the concrete types ------------------------------------------------------------------------------

COptionsReport::COptionsReport(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                               const SReportKindInfo& kind)
    : COptionsReportType(pManager, fileSpec, openMode, kind)
{
    // Must stay in the concrete constructor's body: the defaults are already set by then, and
    // virtual calls made from here reach the overrides of COptionsReport.
    AttachToFile();
}

// The settings come from the other object, while the editing base starts fresh instead of being
// copied.
COptionsReport::COptionsReport(const COptionsReport& other, CCoordSubset* pOwner)
    : COptionsReportType(other, pOwner), CBexaEditReportType()
{
    AttachWithoutReading();
}

std::unique_ptr<CReportTypeBase> COptionsReport::Clone(CCoordSubset* pOwner) const
{
    return std::make_unique<COptionsReport>(*this, pOwner);
}

CSmpLogReport::CSmpLogReport(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                             const SReportKindInfo& kind)
    : CSmpLogReportType(pManager, fileSpec, openMode, kind)
{
    AttachToFile();
}

CSmpLogReport::CSmpLogReport(const CSmpLogReport& other, CCoordSubset* pOwner)
    : CSmpLogReportType(other, pOwner), CBexaEditReportType()
{
    AttachWithoutReading();
}

std::unique_ptr<CReportTypeBase> CSmpLogReport::Clone(CCoordSubset* pOwner) const
{
    return std::make_unique<CSmpLogReport>(*this, pOwner);
}

CValidationReport::CValidationReport(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                                     const SReportKindInfo& kind)
    : CValidationReportType(pManager, fileSpec, openMode, kind)
{
    AttachToFile();
}

CValidationReport::CValidationReport(const CValidationReport& other, CCoordSubset* pOwner)
    : CValidationReportType(other, pOwner), CBexaEditReportType()
{
    AttachWithoutReading();
}

std::unique_ptr<CReportTypeBase> CValidationReport::Clone(CCoordSubset* pOwner) const
{
    return std::make_unique<CValidationReport>(*this, pOwner);
}

bool CValidationReport::Edit(void* pParentWindow)
{
    // Looked up at every call, so an editor installed after this object was created is still
    // found.
    const auto pEdit = GetListingEditors(*this).pValidationEditor;
    return pEdit != nullptr && pEdit(*this, pParentWindow);
}

SListingEditorHooks GetListingEditors(const CReportType& type)
{
    return GetEditors<SListingEditorHooks>(ReportKindEditors(type.GetReportCode()));
}

// The kinds with files of their own fill their rows there.
bool RegisterSummaryReportType();
bool RegisterManuIsothermReportType();

bool RegisterListingReportTypes()
{
    bool bOk = RegisterIsothermReportType();
    // The call stands before "&& bOk" on purpose: the other way round, one failure would
    // short-circuit and leave the later kinds unregistered. If the isotherm row fails, the others
    // are still filled and the result is false.
    bOk = SetReportTypeCreator(RC_OPTIONS, &Create<COptionsReport>) && bOk;
    bOk = SetReportTypeCreator(RC_SAMPLE_LOG, &Create<CSmpLogReport>) && bOk;
    bOk = SetReportTypeCreator(RC_VALIDATION, &Create<CValidationReport>) && bOk;
    bOk = RegisterSummaryReportType() && bOk;
    bOk = RegisterManuIsothermReportType() && bOk;
    return bOk;
}
