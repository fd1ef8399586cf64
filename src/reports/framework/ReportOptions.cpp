/*
 * Keeps a sample's choice of printed reports, with captions, logo, overlay files and one clone of
 * every report type, and moves it between memory, versioned binary records, older record layouts
 * and a printed options page. Construction sets defaults, clones the report types and then
 * attaches to the file; the clones must exist first, because reading drops every selected code
 * that has no type in the list. The selection is an array of codes with a count, shared by the
 * readers, the select and deselect calls and the legacy importers. Loading another options file
 * builds a second part on it and copies the records across through their stored form.
 */
#include "reports/framework/ReportOptions.h"
#include "core/EditorRegistry.h"
#include "core/Seams.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <ostream>
#include <sstream>

#include "core/BinaryIO.h"
#include "core/Format.h"
#include "core/OptionKeys.h"
#include "reports/framework/SummaryMarkers.h"
#include "reports/model/ExportOpts.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTextData.h"
#include "reports/model/ReportTypeData.h"
#include "runlink/CapabilityRegistry.h"
#include "storage/FileAttributes.h"
#include "storage/FileManager.h"
#include "storage/Hub.h"
#include "storage/SubsetFile.h"

namespace {

// The kind text of a report-options file ("*.RPO"), in attribute 2.
constexpr const char16_t* kReportOptionsKind = u"ROpts";

// String ids of the printed options.
constexpr UINT IDS_OPTIONS_HEADING = 8130;
constexpr UINT IDS_OPTIONS_DESCRIPTION = 8131;
constexpr UINT IDS_OPTIONS_SHOW_CAPTION = 8132;
constexpr UINT IDS_OPTIONS_CAPTION = 8133;
constexpr UINT IDS_OPTIONS_SHOW_LOGO = 8134;
constexpr UINT IDS_OPTIONS_LOGO_FILE = 8135;
constexpr UINT IDS_OPTIONS_LOGO_WIDTH = 8136;
constexpr UINT IDS_OPTIONS_LOGO_HEIGHT = 8137;
constexpr UINT IDS_OPTIONS_TRANSPIRATION = 8138;
constexpr UINT IDS_OPTIONS_TUBE_DIAMETER = 8139;
constexpr UINT IDS_OPTIONS_OVERLAY = 8142;
constexpr UINT IDS_YES = 8143;
constexpr UINT IDS_NO = 8144;
// The capability that carries the thermal-transpiration settings.
constexpr LONG CAP_TRANSPIRATION = 1041;
// Offset of the report block in a ".VQT" record.
constexpr std::size_t kVqtReportBlock = 8286;

// While no dialog is set, ChooseReports answers 0.
CSeamSlot<ReportSelectionDialog> g_ReportSelection("Report selection dialog", "reports/framework");

// The function-local static is built at the first call, so a setter or seam check that runs during
// another file's static initialisation still finds a constructed chooser.
OverlayFileChooser& OverlayChooser()
{
    static OverlayFileChooser s_chooser;
    return s_chooser;
}

CSeamSlot<ImportedDistributionsEditor> g_ImportedEditor("Imported distributions editor", "reports/framework");

// Looked up at each call rather than kept, so the hooks used are those registered at that moment.
CGasAdsReportOpt::SEditorHooks EditorHooks()
{
    return GetEditors<CGasAdsReportOpt::SEditorHooks>(RecordEditors(CGasAdsReportOpt::kDataId));
}

// Copies one record through its stored form.
WORD CopyRecord(CDataContainer& from, CDataContainer& to)
{
    // Going through the stored form copies exactly what Write puts out and runs the target's own
    // checks in Read. Both containers must therefore share one record layout.
    std::ostringstream os(std::ios::out | std::ios::binary);
    if (!from.Write(os))
        return 0;
    std::istringstream is(os.str(), std::ios::in | std::ios::binary);
    return to.Read(is);
}

// The stream must still be good afterwards, so a field cut short by the end of the data counts as
// a failure.
bool ReadNarrow(std::istream& is, int n, CStr& text) { return text.AssignFromBuffer(is, n) && is.good(); }

// A string of the old trailing block: a CStr when its first byte is 0xE0,
// else a fixed field of 80 narrow bytes.
bool SkipOldString(std::istream& is)
{
    // The first byte is peeked, not taken, because both branches need it: ReadBinary expects to
    // see the mark itself, and in a narrow field it is the first character.
    std::uint8_t first = 0;
    if (!NBinaryIO::PeekU8(is, first))
        return false;
    CStr text;
    if (first == SReportTypeBlock::kStrRecordMark)
        return text.ReadBinary(is);
    return ReadNarrow(is, SReportTypeBlock::kNarrowTextLength, text);
}


// An offset past the end reads as 0, so a short legacy record simply has the options beyond its
// end switched off.
BYTE At(const std::vector<unsigned char>& record, std::size_t offset)
{
    return offset < record.size() ? record[offset] : 0;
}

CStr YesNo(bool bYes) { return CStr(bYes ? IDS_YES : IDS_NO); }

} // namespace

// Reads a kind byte and two words, then n + 1 strings: a count of 0 still skips one string, a
// count of 2 skips three. Nothing is kept; the call only moves the stream past the block. The int
// counter matters, since a 16-bit one could never exceed a count of 65535.
bool SkipOldTrailingBlock(std::istream& is)
{
    std::uint8_t kind = 0;
    std::uint16_t n = 0;
    std::uint16_t word = 0;
    if (!NBinaryIO::ReadU8(is, kind) || !NBinaryIO::ReadU16(is, n) || !NBinaryIO::ReadU16(is, word))
        return false;
    for (int i = 0; i <= n; ++i) {
        if (!SkipOldString(is))
            return false;
    }
    return true;
}

// ---- OverlayList -------------------------------------------------------------------------------------

OverlayList::OverlayList() { OverlayList::SetDefaults(); }

void OverlayList::SetDefaults()
{
    for (CStr& text : m_aFiles)
        text = CStr();
    for (CStr& text : m_aCompanions)
        text = CStr();
}

// Has to agree with what is written, because the options record adds this size into its own.
DWORD OverlayList::GetSize() const
{
    DWORD size = 1;
    for (int i = 0; i < kCount; ++i)
        size += m_aFiles[static_cast<std::size_t>(i)].GetStreamSize() +
                m_aCompanions[static_cast<std::size_t>(i)].GetStreamSize();
    return size;
}

WORD OverlayList::ReadData(std::istream& is)
{
    // Layouts by version: 1 holds 3 narrow file names, 2 holds 8, 3 holds 8 narrow names each
    // followed by a narrow companion, 4 holds 8 pairs of CStr records, and 5 onwards holds kCount
    // such pairs. A version outside 1 to kVersion is refused before anything is read.
    const BYTE version = GetVersion();
    if (version < 1 || version > kVersion)
        return 0;
    const int count = version == 1 ? 3 : (version < 5 ? 8 : kCount);
    for (int i = 0; i < count; ++i) {
        CStr file;
        CStr companion;
        if (version >= 4 ? !file.ReadBinary(is) : !ReadNarrow(is, kNarrowLength, file))
            return 0;
        if (version == 3 && !ReadNarrow(is, kNarrowLength, companion))
            return 0;
        if (version >= 4 && !companion.ReadBinary(is))
            return 0;
        // For versions 1 and 2 the companion is still empty here, so a companion held before is
        // cleared along with its file. Slots past the version's count are not touched by this
        // loop.
        m_aFiles[static_cast<std::size_t>(i)] = file;
        m_aCompanions[static_cast<std::size_t>(i)] = companion;
    }
    return is.fail() ? 0 : 1;
}

WORD OverlayList::WriteData(std::ostream& os)
{
    for (int i = 0; i < kCount; ++i) {
        if (!m_aFiles[static_cast<std::size_t>(i)].WriteBinary(os) ||
            !m_aCompanions[static_cast<std::size_t>(i)].WriteBinary(os))
            return 0;
    }
    return os.good() ? 1 : 0;
}

const CStr& OverlayList::GetFile(int index) const { return m_aFiles[static_cast<std::size_t>(Clamp(index))]; }

void OverlayList::SetFile(int index, const CStr& path)
{
    // The getters pass their index through Clamp, but a setter ignores an index outside 0 to
    // kCount - 1, so a bad index cannot overwrite the entry at the edge.
    if (index >= 0 && index < kCount)
        m_aFiles[static_cast<std::size_t>(index)] = path;
}

const CStr& OverlayList::GetCompanion(int index) const
{
    return m_aCompanions[static_cast<std::size_t>(Clamp(index))];
}

void OverlayList::SetCompanion(int index, const CStr& text)
{
    if (index >= 0 && index < kCount)
        m_aCompanions[static_cast<std::size_t>(index)] = text;
}

// Looks at the files alone: a list that holds nothing but companions still counts as empty.
bool OverlayList::IsEmpty() const
{
    return std::all_of(m_aFiles.begin(), m_aFiles.end(), [](const CStr& s) { return s.IsEmpty(); });
}

// Stops at the first gap. With the slots A, B, empty, D this gives A and B, while GetUsedFiles
// gives A, B and D.
std::vector<CStr> OverlayList::GetLeadingFiles() const
{
    std::vector<CStr> files;
    for (const CStr& file : m_aFiles) {
        if (file.IsEmpty())
            break;
        files.push_back(file);
    }
    return files;
}

std::vector<CStr> OverlayList::GetUsedFiles() const
{
    std::vector<CStr> files;
    for (const CStr& file : m_aFiles) {
        if (!file.IsEmpty())
            files.push_back(file);
    }
    return files;
}

// ---- dialogs ------------------------------------------------------------------------------------------

void SetReportSelectionDialog(ReportSelectionDialog dialog) { g_ReportSelection.Set(std::move(dialog)); }

void SetOverlayFileChooser(OverlayFileChooser chooser) { OverlayChooser() = std::move(chooser); }

void SetImportedDistributionsEditor(ImportedDistributionsEditor editor) { g_ImportedEditor.Set(std::move(editor)); }

bool HasImportedDistributionsEditor() { return g_ImportedEditor.IsSet(); }

// ---- CReportOptionsBase ----------------------------------------------------------------------------------

CReportOptionsBase::CReportOptionsBase(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode)
    : CCoordSubset(pManager, fileSpec, openMode, openMode != Hub::ACCESS_READ_NO_CACHE)
{
    // The qualified call names the version that runs: during this constructor a derived override
    // cannot be reached, so a derived class has to set its own defaults in its own constructor.
    CReportOptionsBase::SetDefaults();
}

CReportOptionsBase::CReportOptionsBase(CCoordSubset* pParent) : CCoordSubset(pParent)
{
    CReportOptionsBase::SetDefaults();
}

CReportOptionsBase::~CReportOptionsBase()
{
    // The clones are parts nested in this one: they go first.
    m_List.RemoveAll();
}

// A null source means the registered list. If that does not exist either, the list stays empty but
// is set to own, so that types added later are deleted with it, just as clones would be.
void CReportOptionsBase::CloneReportTypes(const CReportListBase* pSource)
{
    if (pSource == nullptr)
        pSource = GetRegisteredReportList();
    if (pSource != nullptr)
        m_List.CopyFrom(*pSource, this);
    else
        m_List.SetOwning(1);
}

// The types are read here only when the file really holds this part's code. Their result goes into
// m_nTypesRead and does not fail the attach, so a caller that needs a complete part has to ask for
// it, as LoadFromOptionsFile does with WasReadWhole.
WORD CReportOptionsBase::OnAttached()
{
    if (IsValid() && GetSubsetFile() != nullptr && GetSubsetFile()->GetCodes().count(GetCode()) != 0)
        m_nTypesRead = m_List.ReadParts(GetSubsetFile());
    return CCoordSubset::OnAttached();
}

WORD CReportOptionsBase::Read(std::istream& is)
{
    // The result is remembered as well as returned, because the caller that attaches the part does
    // not hand it on to the code that later asks about it.
    m_nRecordRead = CCoordSubset::Read(is);
    return m_nRecordRead;
}

// Compares the type at the position with the first type that has each selected code. If two types
// in the list shared a code, only the first of them would count as selected.
bool CReportOptionsBase::IsReportTypeSelected(WORD nPosition) const
{
    const CReportTypeBase* pType = m_List.GetAt(nPosition);
    if (pType == nullptr)
        return false;
    for (int i = 0; i < m_nSelected && i < kMaxSelected; ++i) {
        if (m_List.FindByCode(m_aCodes[static_cast<std::size_t>(i)]) == pType)
            return true;
    }
    return false;
}

// Compares bare codes and does not consult the list, so it also answers for a code that has no
// type there.
bool CReportOptionsBase::IsReportCodeSelected(WORD nCode) const
{
    for (int i = 0; i < m_nSelected && i < kMaxSelected; ++i) {
        if (m_aCodes[static_cast<std::size_t>(i)] == nCode)
            return true;
    }
    return false;
}

// The options record comes first and the types follow only if it succeeded. Reading the body
// clears the summary markers, which has to happen before the types' records are read.
WORD CReportOptionsBase::ReadParts(CSubsetFile* pFile)
{
    if (CCoordSubset::ReadParts(pFile) == 0)
        return 0;
    return m_List.ReadParts(pFile);
}

WORD CReportOptionsBase::WriteParts(CSubsetFile* pFile)
{
    if (CCoordSubset::WriteParts(pFile) == 0)
        return 0;
    return m_List.WriteParts(pFile);
}

// Leaves the report types in m_List as they are; only the selection and the part's own fields are
// reset.
void CReportOptionsBase::SetDefaults()
{
    m_nSelected = 0;
    m_aCodes.fill(0);
    m_strDescription = CStr(u"Report Options");
    m_strCaption = CStr();
    m_aReserved = {0, 0};
    m_nShowCaption = 1;
    m_nShowLogo = 1;
    m_strLogo = CStr(kDefaultLogo);
    m_dLogoHeight = kDefaultLogoHeight;
    m_dLogoWidth = kDefaultLogoWidth;
    m_Overlays.SetDefaults();
}

// Must match WriteBody byte for byte. The 16 is the two logo doubles; the plain words written
// there take 12 + 2 * kMaxSelected bytes: body version, count, two reserved words, two show flags
// and the code slots.
DWORD CReportOptionsBase::GetBodySize() const
{
    return kFixedBodyBytes + m_strDescription.GetStreamSize() + m_strCaption.GetStreamSize() +
           m_strLogo.GetStreamSize() + 16 + m_Overlays.GetSize();
}

DWORD CReportOptionsBase::GetSize() const { return 1 + GetBodySize(); }

WORD CReportOptionsBase::ReadData(std::istream& is) { return ReadBody(is, GetVersion()); }

WORD CReportOptionsBase::WriteData(std::ostream& os) { return WriteBody(os); }

// Removes each selected code without a type in the list and keeps the order of the rest. With
// bLegacySelect, every remaining CReportType is also told that it was selected.
void CReportOptionsBase::DropUnknownCodes(bool bLegacySelect)
{
    int i = 0;
    while (i < m_nSelected) {
        CReportTypeBase* pType = m_List.FindByCode(m_aCodes[static_cast<std::size_t>(i)]);
        if (pType != nullptr) {
            if (bLegacySelect) {
                if (auto* pReport = dynamic_cast<CReportType*>(pType))
                    pReport->OnLegacySelect(1);
            }
            ++i;
            continue;
        }
        // Closes the gap and leaves i where it is, so the code that moved in is tested next. With
        // A, X, B and X unknown, i stays 1, the count drops from 3 to 2 and B is looked at. The
        // freed last slot is cleared because unused slots are written to the file too.
        std::copy(m_aCodes.begin() + i + 1, m_aCodes.end(), m_aCodes.begin() + i);
        m_aCodes[kMaxSelected - 1] = 0;
        --m_nSelected;
    }
}

WORD CReportOptionsBase::ReadBody(std::istream& is, BYTE version)
{
    // Every options record read starts a file of its own: no summary
    // marker of the file read before may reach its types.
    ResetSummaryMarkers();
    // A record before version 3 has no body word and is handled as body 0. Body 0 has narrow texts
    // and no logo fields, 1 adds the show flags and the logo, 2 stores the strings as CStr
    // records, and 3 drops the old trailing block.
    std::uint16_t body = 0;
    if (version >= 3 && !NBinaryIO::ReadU16(is, body))
        return 0;
    std::uint16_t count = 0;
    // The count later bounds indexes into m_aCodes, so a larger one makes the whole record
    // unreadable.
    if (!NBinaryIO::ReadU16(is, count) || count > kMaxSelected)
        return 0;
    std::array<WORD, kMaxSelected> codes{};
    // All kMaxSelected slots are in the record whatever the count says; stopping at the count
    // would leave the stream in the middle of the codes.
    for (WORD& code : codes) {
        if (!NBinaryIO::ReadU16(is, code))
            return 0;
    }
    CStr description;
    CStr caption;
    if (body < 2 ? !ReadNarrow(is, kNarrowDescription, description) || !ReadNarrow(is, kNarrowCaption, caption)
                 : !description.ReadBinary(is) || !caption.ReadBinary(is))
        return 0;
    std::array<WORD, 2> reserved{};
    if (!NBinaryIO::ReadU16(is, reserved[0]) || !NBinaryIO::ReadU16(is, reserved[1]))
        return 0;
    // Values for a body 0 record, which lacks these fields. The logo stays off here, unlike in
    // SetDefaults, where a new part shows it.
    WORD showCaption = 1;
    WORD showLogo = 0;
    CStr logo(kDefaultLogo);
    double height = kDefaultLogoHeight;
    double width = kDefaultLogoWidth;
    if (body >= 1) {
        if (!NBinaryIO::ReadU16(is, showCaption) || !NBinaryIO::ReadU16(is, showLogo))
            return 0;
        if (body < 2 ? !ReadNarrow(is, kNarrowLogo, logo) : !logo.ReadBinary(is))
            return 0;
        if (!NBinaryIO::ReadDouble(is, height) || !NBinaryIO::ReadDouble(is, width))
            return 0;
    }
    if (!m_Overlays.Read(is))
        return 0;
    if (body < 3 && !SkipOldTrailingBlock(is))
        return 0;

    // The values were gathered in locals so that a failure above leaves these members unchanged.
    // The overlay list is the exception: it was read straight into its member.
    m_nSelected = count;
    m_aCodes = codes;
    m_strDescription = description;
    m_strCaption = caption;
    m_aReserved = reserved;
    m_nShowCaption = showCaption;
    m_nShowLogo = showLogo;
    m_strLogo = logo;
    m_dLogoHeight = height;
    m_dLogoWidth = width;
    // The upgrade step runs once the fields are in place and before unknown codes are dropped, so
    // codes it may change are still checked against the list.
    if (body < 2)
        OnUpgradeOlderRecord();
    DropUnknownCodes(false);
    // Tests fail() and not good(), since the last field may end exactly where the stream does.
    return is.fail() ? 0 : 1;
}

// Reads the version 1 layout, which has no body word and keeps the tube diameter and transpiration
// flag in the middle of the record. Those two go back through the references, because their
// members belong to the derived class.
WORD CReportOptionsBase::ReadOldestBody(std::istream& is, double& dTube, WORD& nTranspiration)
{
    // The selections below are this file's own: those of the file
    // converted before are dropped first.
    ResetSummaryMarkers();
    std::uint16_t count = 0;
    if (!NBinaryIO::ReadU16(is, count) || count > kMaxSelected)
        return 0;
    std::array<WORD, kMaxSelected> codes{};
    for (WORD& code : codes) {
        if (!NBinaryIO::ReadU16(is, code))
            return 0;
    }
    // The selection is stored before the rest is read because the next steps work on it: each
    // known type is told it was selected, and only then does the summary type apply the selections
    // across the list.
    m_nSelected = count;
    m_aCodes = codes;
    DropUnknownCodes(true);
    if (auto* pSummary = dynamic_cast<CReportType*>(m_List.FindByCode(RC_SUMMARY)))
        pSummary->ApplyLegacySelections(m_List);

    CStr description;
    CStr caption;
    if (!ReadNarrow(is, kNarrowDescription, description) || !ReadNarrow(is, kNarrowCaption, caption))
        return 0;
    std::array<WORD, 3> words{};
    if (!NBinaryIO::ReadDouble(is, dTube) || !NBinaryIO::ReadU16(is, words[0]) || !NBinaryIO::ReadU16(is, words[1]) ||
        !NBinaryIO::ReadU16(is, words[2]))
        return 0;
    if (!m_Overlays.Read(is) || !SkipOldTrailingBlock(is))
        return 0;
    m_strDescription = description;
    m_strCaption = caption;
    // Of the three words the first is the transpiration flag, the second is read just to move past
    // it, and the third is kept as the second reserved word.
    nTranspiration = words[0];
    m_aReserved = {0, words[2]};
    m_nShowCaption = 1;
    m_nShowLogo = 0;
    m_strLogo = CStr(kDefaultLogo);
    m_dLogoHeight = kDefaultLogoHeight;
    m_dLogoWidth = kDefaultLogoWidth;
    return is.fail() ? 0 : 1;
}

// Writes the newest layout whatever version was read, so a part read from an older record is
// converted at its next save. The order of the fields has to stay in step with ReadBody. Once one
// write fails, the && chain skips all the later ones.
WORD CReportOptionsBase::WriteBody(std::ostream& os)
{
    bool ok = NBinaryIO::WriteU16(os, kBodyVersion) && NBinaryIO::WriteU16(os, m_nSelected);
    for (WORD code : m_aCodes)
        ok = ok && NBinaryIO::WriteU16(os, code);
    ok = ok && m_strDescription.WriteBinary(os) && m_strCaption.WriteBinary(os) &&
         NBinaryIO::WriteU16(os, m_aReserved[0]) && NBinaryIO::WriteU16(os, m_aReserved[1]) &&
         NBinaryIO::WriteU16(os, m_nShowCaption) && NBinaryIO::WriteU16(os, m_nShowLogo) &&
         m_strLogo.WriteBinary(os) && NBinaryIO::WriteDouble(os, m_dLogoHeight) &&
         NBinaryIO::WriteDouble(os, m_dLogoWidth) && m_Overlays.Write(os);
    return ok && os.good() ? 1 : 0;
}

// Does nothing for a code already selected, one without a type in the list, or a full selection. A
// new code goes to the end, so the array keeps the order of selection, not the order of the list.
void CReportOptionsBase::SelectReport(WORD nCode)
{
    if (IsReportCodeSelected(nCode) || m_List.FindByCode(nCode) == nullptr || m_nSelected >= kMaxSelected)
        return;
    m_aCodes[m_nSelected++] = nCode;
}

void CReportOptionsBase::DeselectReport(WORD nCode)
{
    for (int i = 0; i < m_nSelected; ++i) {
        if (m_aCodes[static_cast<std::size_t>(i)] != nCode)
            continue;
        // Shifts the later codes down, then clears from the new count on. With a full array 5, 7,
        // 9, removing 7 gives 5, 9, 9 and a count of 2; the fill turns the leftover 9 into 0.
        std::copy(m_aCodes.begin() + i + 1, m_aCodes.end(), m_aCodes.begin() + i);
        --m_nSelected;
        std::fill(m_aCodes.begin() + m_nSelected, m_aCodes.end(), WORD{0});
        return;
    }
}

int CReportOptionsBase::CountSelectedAvailable() const
{
    int count = 0;
    for (WORD i = 0; i < m_List.GetCount(); ++i) {
        const CReportTypeBase* pType = m_List.GetAt(i);
        // A type with option key 0 needs no key. The selection test comes first because it is
        // false for a null type, so pType is not used before that is known.
        if (IsReportTypeSelected(i) && (pType->GetOptionKey() == 0 || IsOptionKeyOn(pType->GetOptionKey())))
            ++count;
    }
    return count;
}

// Counts from 0 through the selected types in list order, not in the order they were selected, and
// does not look at option keys. If n is past the last selected type, the list's first type is
// returned instead.
CReportTypeBase* CReportOptionsBase::GetSelectedReportType(int n) const
{
    int seen = 0;
    for (WORD i = 0; i < m_List.GetCount(); ++i) {
        if (!IsReportTypeSelected(i))
            continue;
        if (seen == n)
            return m_List.GetAt(i);
        ++seen;
    }
    return m_List.GetAt(0);
}

BYTE CReportOptionsBase::ChooseReports()
{
    const ReportSelectionDialog dialog = g_ReportSelection.Get();
    // Only the low byte of the dialog's answer is passed on; without a dialog the answer is 0.
    return dialog ? static_cast<BYTE>(dialog(*this) & 0xFF) : 0;
}

void CReportOptionsBase::SetLogoSize(double dHeight, double dWidth)
{
    m_dLogoHeight = dHeight;
    m_dLogoWidth = dWidth;
}

// The chooser gets the present files with the gaps closed up. The list is replaced only after it
// accepts, so cancelling changes nothing.
WORD CReportOptionsBase::ChooseOverlayFiles()
{
    const OverlayFileChooser& chooser = OverlayChooser();
    std::vector<CStr> chosen;
    if (!chooser || !chooser(m_Overlays.GetUsedFiles(), chosen))
        return 0;
    // Clears the companions too, since they belonged to the files being replaced. Choices beyond
    // kCount are dropped.
    m_Overlays.SetDefaults();
    for (std::size_t i = 0; i < chosen.size() && i < static_cast<std::size_t>(OverlayList::kCount); ++i)
        m_Overlays.SetFile(static_cast<int>(i), chosen[i]);
    return 1;
}

// The base class cannot make a part of its own kind, so LoadFromOptionsFile answers 0 with no
// error until a derived class overrides this.
std::unique_ptr<CReportOptionsBase> CReportOptionsBase::NewPartOnFile(const CFileSpec&, LONG) { return nullptr; }

// Builds a temporary part on the file and copies from it only when it was read completely; until
// then this part is unchanged. On a result of 0, a nonzero nError is left for the caller to
// report, while 0 means there is no such code to give.
WORD CReportOptionsBase::LoadFromOptionsFile(const CFileSpec& fileSpec, LONG openMode, int& nError)
{
    nError = 0;
    std::unique_ptr<CReportOptionsBase> pLoaded = NewPartOnFile(fileSpec, openMode);
    if (pLoaded == nullptr)
        return 0;
    CSubsetFile* pFile = pLoaded->GetSubsetFile();
    if (!pLoaded->IsValid() || pFile == nullptr || !pFile->HasStream()) {
        CFileManager* pManager = GetManager();
        // The manager's last open error is preferred; without a manager or a recorded error the
        // file is reported as not found.
        nError = pManager != nullptr ? static_cast<int>(pManager->GetLastOpenError()) : 0;
        if (nError == 0)
            nError = NSubsetFile::ERR_NOT_FOUND;
        return 0;
    }
    // Attaching read the part and its types once; a failed read has left
    // only the loaded part at its defaults. A record that is there but
    // cannot be read was posted by the file.
    if (!pLoaded->WasReadWhole()) {
        // Not found means here that the file opened but holds no record with this part's code.
        nError = pFile->GetCodes().count(GetCode()) == 0 ? static_cast<int>(NSubsetFile::ERR_NOT_FOUND) : 0;
        return 0;
    }
    return TakeOver(*pLoaded);
}

// Copies the options record first and then each type's record, matched by report code and not by
// position, so the two lists may differ in order. A type the source lacks keeps its settings. One
// failed type makes the result 0, but the others are still copied. Selected codes unknown to this
// list are dropped when the record is read back.
WORD CReportOptionsBase::TakeOver(CReportOptionsBase& source)
{
    if (CopyRecord(source, *this) == 0)
        return 0;
    WORD result = 1;
    for (WORD i = 0; i < m_List.GetCount(); ++i) {
        CReportTypeBase* pType = m_List.GetAt(i);
        CReportTypeBase* pFrom = pType != nullptr ? source.m_List.FindByCode(pType->GetReportCode()) : nullptr;
        if (pFrom != nullptr && CopyRecord(*pFrom, *pType) == 0)
            result = 0;
    }
    return result;
}

// ---- CReportOptionsSubset ------------------------------------------------------------------------------------

CReportOptionsSubset::CReportOptionsSubset(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                                           const CReportListBase* pSource)
    : CReportOptionsBase(pManager, fileSpec, openMode)
{
    // The order matters: attaching may read the record, which needs the cloned types and would be
    // overwritten by defaults set later. While this constructor runs, virtual calls reach this
    // class's versions and not those of a class derived from it.
    CReportOptionsSubset::SetDefaults();
    CloneReportTypes(pSource);
    AttachToFile();
}

CReportOptionsSubset::CReportOptionsSubset(CCoordSubset* pParent, const CReportListBase* pSource)
    : CReportOptionsBase(pParent)
{
    CReportOptionsSubset::SetDefaults();
    CloneReportTypes(pSource);
    AttachToFile();
}

CReportOptionsSubset::~CReportOptionsSubset() = default;

std::unique_ptr<CReportOptionsBase> CReportOptionsSubset::NewPartOnFile(const CFileSpec& fileSpec, LONG openMode)
{
    // Uses this part's own list as the source of the clones, so the loaded part has the same
    // report kinds and TakeOver finds a partner for each type.
    return std::make_unique<CReportOptionsSubset>(GetManager(), fileSpec, openMode, &m_List);
}

bool CReportOptionsSubset::EditImportedDistributions(void* pParentView)
{
    const ImportedDistributionsEditor editor = g_ImportedEditor.Get();
    return editor ? editor(*this, pParentView) : false;
}

WORD CReportOptionsSubset::WriteParts(CSubsetFile* pFile)
{
    const WORD result = CReportOptionsBase::WriteParts(pFile);
    // Only a part without a parent is the root of its file and may set the file's kind and
    // description; a part inside a sample leaves the sample's attributes alone. It is done after
    // the records were written successfully.
    if (result != 0 && GetParent() == nullptr && pFile != nullptr && IsValid())
        WriteRootAttributes(*pFile, CStr(kReportOptionsKind), m_strDescription);
    return result;
}

void CReportOptionsSubset::SetDefaults()
{
    CReportOptionsBase::SetDefaults();
    m_dTubeDiameter = kDefaultTubeDiameter;
    m_nTranspiration = 0;
    m_ImportedList.SetDefaults();
    // The file's attributes are filled in only for a root part opened for writing. A model text
    // already present is kept, while the layout version and the kind are set each time.
    if (GetParent() == nullptr && GetSubsetFile() != nullptr && GetAccessKind() == Hub::ACCESS_WRITE) {
        CSubsetFile* pFile = GetSubsetFile();
        if (pFile->GetAttribute(FATTR_MODEL).IsEmpty() && GetManager() != nullptr)
            pFile->SetAttribute(FATTR_MODEL, GetManager()->GetModelText(kDataId));
        pFile->SetAttribute(FATTR_LAYOUT_VERSION, CStr(u"V01.00"));
        pFile->SetAttribute(FATTR_KIND, CStr(kReportOptionsKind));
    }
}

DWORD CReportOptionsSubset::GetSize() const
{
    // The 10 is the tube diameter's 8-byte double plus the 2-byte transpiration word.
    return CReportOptionsBase::GetSize() + 10 + m_ImportedList.GetSize();
}

// Version 1 has a layout of its own. Later versions hold the common body, then the tube diameter
// and the transpiration word, and from version 4 on the imported list takes all the bytes that
// remain.
WORD CReportOptionsSubset::ReadData(std::istream& is)
{
    const BYTE version = GetVersion();
    double tube = kDefaultTubeDiameter;
    WORD transpiration = 0;
    if (version == 1) {
        if (!ReadOldestBody(is, tube, transpiration))
            return 0;
    } else {
        if (!ReadBody(is, version) || !NBinaryIO::ReadDouble(is, tube) || !NBinaryIO::ReadU16(is, transpiration))
            return 0;
    }
    // Records before version 4 have no list; this single byte goes in its place, so the list is
    // read anew for every version and no earlier entries are left to chance.
    std::vector<unsigned char> imported(1, 0);
    if (version >= 4) {
        // The imported-distribution list is the record's last field: its
        // bytes are kept as they stand.
        if (!ReadRestOfRecord(is, imported) || imported.empty())
            return 0;
    }
    m_dTubeDiameter = tube;
    m_nTranspiration = transpiration;
    // A list record that fails to read leaves the list empty.
    std::istringstream list(std::string(imported.begin(), imported.end()), std::ios::in | std::ios::binary);
    // The result is not tested: the return value depends on the record's own stream, so a bad list
    // does not reject the options read before it.
    m_ImportedList.Read(list);
    return is.fail() ? 0 : 1;
}

WORD CReportOptionsSubset::WriteData(std::ostream& os)
{
    if (!WriteBody(os))
        return 0;
    if (!NBinaryIO::WriteDouble(os, m_dTubeDiameter) || !NBinaryIO::WriteU16(os, m_nTranspiration))
        return 0;
    // The list has to stay the last field, because ReadData takes everything up to the end of the
    // record as its bytes. A new field must go before it and needs a new version.
    return m_ImportedList.Write(os) != 0 && os.good() ? 1 : 0;
}

bool CReportOptionsSubset::SetTubeDiameter(double dValue)
{
    // Written as a negated range test so that a NaN, for which both comparisons are false, is
    // refused too. A refused value leaves the present diameter in place.
    if (!(dValue >= kMinTubeDiameter && dValue <= kMaxTubeDiameter))
        return false;
    m_dTubeDiameter = dValue;
    return true;
}

void CReportOptionsSubset::UseAdsorptiveParameterSet(const CStr& adsorptiveName)
{
    if (auto* pHK = dynamic_cast<CReportType*>(m_List.FindByCode(RC_HK)))
        pHK->UseParameterSet(adsorptiveName);
}

// ---- CGasAdsReportOpt ---------------------------------------------------------------------------------------------

CGasAdsReportOpt::CGasAdsReportOpt(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                                   const CReportListBase* pSource)
    : CReportOptionsSubset(pManager, fileSpec, openMode, pSource)
{
}

CGasAdsReportOpt::CGasAdsReportOpt(CCoordSubset* pParent, const CReportListBase* pSource)
    : CReportOptionsSubset(pParent, pSource)
{
}

CGasAdsReportOpt::~CGasAdsReportOpt() = default;

WORD CGasAdsReportOpt::Edit(CContainer* pContainer)
{
    // Answers 0 when no editor has been registered for this data id.
    return EditorHooks().pEdit ? EditorHooks().pEdit(*this, pContainer) : 0;
}

CSubEditor* CGasAdsReportOpt::CreateNoviceSubEditor(CZVBaseView* pView, UINT nControlId)
{
    return EditorHooks().pCreateNovice ? EditorHooks().pCreateNovice(*this, pView, nControlId) : nullptr;
}

std::unique_ptr<CCoordSubset> CGasAdsReportOpt::CreateFromFile(const CFileSpec& fileSpec, LONG openMode)
{
    return std::make_unique<CGasAdsReportOpt>(GetFileManager(), fileSpec, openMode);
}

bool CGasAdsReportOpt::RegisterFactory() { return RegisterObjectFactory(kDataId, &CGasAdsReportOpt::CreateFromFile, 1); }

// On false, because the code has no type in the list or its type is not a CReportType, mode is
// left as the caller set it.
bool CGasAdsReportOpt::GetRangeMode(WORD nReportCode, int& mode) const
{
    const auto* pType = dynamic_cast<const CReportType*>(m_List.FindByCode(nReportCode));
    if (pType == nullptr)
        return false;
    mode = pType->GetPressureRange().IsRelative();
    return true;
}

void CGasAdsReportOpt::SetRange(WORD nReportCode, double lo, double hi)
{
    if (auto* pType = dynamic_cast<CReportType*>(m_List.FindByCode(nReportCode))) {
        CPressureRange& range = pType->GetPressureRange();
        // The range keeps its relative or absolute mode, so lo and hi must be given in that mode;
        // GetRangeMode tells which it is.
        range.Set(lo, hi, range.IsRelative());
    }
}

void CGasAdsReportOpt::SetSummaryPointPressures(double adsorption, double desorption)
{
    if (auto* pSummary = dynamic_cast<CReportType*>(m_List.FindByCode(RC_SUMMARY))) {
        pSummary->SetPointPressure(0, adsorption);
        pSummary->SetPointPressure(1, desorption);
    }
}

// Adds the options table and then one line per report type, each item linked to the one before it.
// Returns the last item so that the caller can link on from there; without a page or a model
// nothing is added and the caller's own item comes back.
CReportDataItemBase* CGasAdsReportOpt::AddExportItems(CReportTypeData* page, CReportModel* model,
                                                      const CExportOpts* options, CReportDataItemBase* after)
{
    if (page == nullptr || model == nullptr)
        return after;
    // Captions are shown when no export options are given.
    const bool bShow = options == nullptr || options->Get(CExportOpts::kCaptions) != 0;
    CReportParamTable table(bShow, page, after, CStr(IDS_OPTIONS_HEADING), 75, 775, *model);
    table.AddTextRow(IDS_OPTIONS_DESCRIPTION, m_strDescription);
    table.AddTextRow(IDS_OPTIONS_SHOW_CAPTION, YesNo(m_nShowCaption != 0));
    // A detail row is printed only while its switch is on, so a hidden caption, and below it a
    // hidden logo, leaves just the No row.
    if (m_nShowCaption != 0)
        table.AddTextRow(IDS_OPTIONS_CAPTION, m_strCaption);
    table.AddTextRow(IDS_OPTIONS_SHOW_LOGO, YesNo(m_nShowLogo != 0));
    if (m_nShowLogo != 0) {
        table.AddTextRow(IDS_OPTIONS_LOGO_FILE, m_strLogo);
        table.AddTextRow(IDS_OPTIONS_LOGO_WIDTH, FormatToStr(MakeFormat(CStr(u"%.3f inches")) % m_dLogoWidth));
        table.AddTextRow(IDS_OPTIONS_LOGO_HEIGHT, FormatToStr(MakeFormat(CStr(u"%.3f inches")) % m_dLogoHeight));
    }
    // The transpiration rows appear only where the part map has the capability; the tube diameter
    // also needs the setting to be on.
    if (LookUpCapability(GetPartMap(), CAP_TRANSPIRATION)) {
        table.AddTextRow(IDS_OPTIONS_TRANSPIRATION, YesNo(m_nTranspiration != 0));
        if (m_nTranspiration != 0)
            table.AddTextRow(IDS_OPTIONS_TUBE_DIAMETER,
                             FormatToStr(MakeFormat(CStr(u"%.2f %s")) % m_dTubeDiameter % CStr(u"mm")));
    }
    for (const CStr& file : m_Overlays.GetLeadingFiles())
        table.AddTextRow(IDS_OPTIONS_OVERLAY, file);
    CReportDataItemBase* pLast = &table.GetTableData();
    // Every type gets a Yes or No line, but only the selected ones print their options below it.
    // pLast moves on to whatever PrintOptions returns, so the next line follows those options and
    // does not overlap them.
    for (WORD i = 0; i < m_List.GetCount(); ++i) {
        CReportTypeBase* pType = m_List.GetAt(i);
        CReportTextData& text = page->AddTextItem();
        const bool bSelected = IsReportCodeSelected(pType->GetReportCode());
        CStr line(u"        ");
        line.Append(pType->GetDefaultTitle());
        line.Append(CStr(u": "));
        line.Append(YesNo(bSelected));
        text.SetCaptionText(line);
        text.SetRect(SReportRect{30, 0, 775, 25}, true);
        text.LinkTo(pLast, 0);
        pLast = &text;
        if (bSelected) {
            if (auto* pReport = dynamic_cast<CReportType*>(pType))
                pLast = pReport->PrintOptions(*page, *model, pLast, bShow);
        }
    }
    return pLast;
}

// Starts an import by clearing the selection, since the importers append codes from the first
// slot. A null record or caption leaves the present text as it is.
void CGasAdsReportOpt::BeginImport(const std::vector<unsigned char>* pRecord, const CStr* pCaption)
{
    if (pRecord != nullptr) {
        std::string narrow;
        for (unsigned char c : *pRecord) {
            // The description ends at the first 0 byte or after kNarrowDescription characters,
            // whichever comes first, since the field may fill its whole width without a
            // terminator.
            if (c == 0 || narrow.size() >= static_cast<std::size_t>(kNarrowDescription))
                break;
            narrow.push_back(static_cast<char>(c));
        }
        m_strDescription.AssignNarrow(narrow.c_str());
    }
    if (pCaption != nullptr)
        m_strCaption = *pCaption;
    m_nSelected = 0;
    m_aCodes.fill(0);
}

// Unlike SelectReport, this checks neither the list nor duplicates, so each importer must append a
// code at most once. Codes beyond kMaxSelected are dropped.
void CGasAdsReportOpt::AppendImportedCode(WORD nCode)
{
    if (m_nSelected < kMaxSelected)
        m_aCodes[m_nSelected++] = nCode;
}

// Hands the whole record to each type that has an edit interface; the kind tells the type which
// layout the offsets belong to.
void CGasAdsReportOpt::PassToTypes(CEditReportType::ELegacyRecord kind, const std::vector<unsigned char>& record)
{
    for (WORD i = 0; i < m_List.GetCount(); ++i) {
        if (CEditReportType* pEdit = m_List.GetAt(i)->GetEditReportType())
            pEdit->ImportLegacyOptions(kind, record.data(), record.size());
    }
}

// Turns the record's flag bytes into codes, in the order of the tests here, and then lets the
// types take their own settings from the same record.
void CGasAdsReportOpt::ImportLegacySIReports(const std::vector<unsigned char>& record, const CStr& caption)
{
    BeginImport(&record, &caption);
    m_nTranspiration = 0;
    m_aReserved[0] = 0;
    if (At(record, 25) || At(record, 26))
        AppendImportedCode(RC_ISOTHERM);
    // Byte 27 switches the two surface area reports as a group, and a pair of bytes then decides
    // each one. With 27 and 53 set and 52, 70 and 71 at 0, only RC_BET is added; with 27 at 0
    // neither is, whatever the pairs hold.
    if (At(record, 27)) {
        if (At(record, 52) || At(record, 53))
            AppendImportedCode(RC_BET);
        if (At(record, 70) || At(record, 71))
            AppendImportedCode(RC_LANGMUIR);
    }
    if (At(record, 28))
        AppendImportedCode(RC_TPLOT);
    if (At(record, 29))
        AppendImportedCode(RC_BJH_ADS);
    if (At(record, 30))
        AppendImportedCode(RC_BJH_DES);
    if (At(record, 33))
        AppendImportedCode(RC_SUMMARY);
    PassToTypes(CEditReportType::LEGACY_SI, record);
}

void CGasAdsReportOpt::ImportLegacySMReports(const std::vector<unsigned char>& record, const CStr& caption)
{
    BeginImport(&record, &caption);
    m_nTranspiration = At(record, 25) != 0 ? 1 : 0;
    m_aReserved[0] = 0;
    // Byte 29 is the last one used, so at least 30 bytes are needed; a shorter record keeps the
    // present diameter.
    if (record.size() >= 30) {
        float diameter = 0;
        // The float is stored low byte first. Building it with shifts gives the same value on any
        // host: the bytes 00 00 80 3F become 0x3F800000, which is 1.0.
        std::uint32_t bits = static_cast<std::uint32_t>(record[26]) | (static_cast<std::uint32_t>(record[27]) << 8) |
                             (static_cast<std::uint32_t>(record[28]) << 16) |
                             (static_cast<std::uint32_t>(record[29]) << 24);
        static_assert(sizeof(float) == sizeof(bits));
        std::memcpy(&diameter, &bits, sizeof diameter);
        // A value outside the permitted range, or a NaN, is refused by the setter and the earlier
        // diameter stays.
        SetTubeDiameter(static_cast<double>(diameter));
    }
    if (At(record, 36) || At(record, 37))
        AppendImportedCode(RC_ISOTHERM);
    // Works as in the SI import, with byte 38 as the switch for both reports and its own pairs of
    // bytes.
    if (At(record, 38)) {
        if (At(record, 66) || At(record, 68))
            AppendImportedCode(RC_BET);
        if (At(record, 88) || At(record, 90))
            AppendImportedCode(RC_LANGMUIR);
    }
    if (At(record, 39))
        AppendImportedCode(RC_TPLOT);
    if (At(record, 40))
        AppendImportedCode(RC_HK);
    if (At(record, 41))
        AppendImportedCode(RC_DUBININ);
    if (At(record, 42))
        AppendImportedCode(RC_MP);
    if (At(record, 43))
        AppendImportedCode(RC_SUMMARY);
    PassToTypes(CEditReportType::LEGACY_SM, record);
}

// This layout supplies no description or caption here, so both stay as they are. The isotherm and
// the summary are selected without a flag; a record too short to reach the report block yields
// just these two.
void CGasAdsReportOpt::ImportLegacyVQTReports(const std::vector<unsigned char>& record)
{
    BeginImport(nullptr, nullptr);
    const std::size_t b = kVqtReportBlock;
    AppendImportedCode(RC_ISOTHERM);
    if (At(record, b + 10))
        AppendImportedCode(RC_BET);
    if (At(record, b + 11))
        AppendImportedCode(RC_LANGMUIR);
    if (At(record, b + 13))
        AppendImportedCode(RC_TPLOT);
    // Byte b + 63 switches both BJH reports and the low two bits of byte b + 86 choose between
    // them. With b at 8286 these are bytes 8349 and 8372: a value of 3 there adds both reports, 2
    // only the desorption one.
    if (At(record, b + 63) && (At(record, b + 86) & 1))
        AppendImportedCode(RC_BJH_ADS);
    if (At(record, b + 63) && (At(record, b + 86) & 2))
        AppendImportedCode(RC_BJH_DES);
    AppendImportedCode(RC_SUMMARY);
    PassToTypes(CEditReportType::LEGACY_VQT, record);
}

// This library's seams (core/Seams.h).
const CSeam kOverlayFileChooserSeam("Overlay file chooser", "reports/framework", [] { return static_cast<bool>(OverlayChooser()); });
