/*
 * Holds the destination record of a report: reads and writes its stored form, copies and compares
 * it, and corrects it in the secured mode. Building, assigning, reading, defaulting and changing
 * the file end in FixSelection, while the inline setters and the addresses given to editors bypass
 * it. The two sub-editor creators are function pointers shared by all records, and attaching gives
 * null until they are set.
 */
#include "storage/ReportDest.h"

#include "core/BinaryIO.h"
#include "core/LogonAccess.h"
#include "core/OptionKeys.h"
#include "core/Seams.h"
#include "core/SystemLog.h"
#include "storage/FileSubsystem.h"

namespace {

// The file name of a new destination without one, and of the defaults.
const char16_t* const kNewFileName = u"*.rep";
const char16_t* const kDefaultFileName = u"*.RPT";

ReportDestEditorCreator g_pReportEditor = nullptr;
ReportDestEditorCreator g_pExportEditor = nullptr;

} // namespace

void SetReportDestEditorCreators(ReportDestEditorCreator pReport, ReportDestEditorCreator pExport)
{
    g_pReportEditor = pReport;
    g_pExportEditor = pExport;
}

// The check reads the pointers when it is called, so creators registered after this object was
// built are taken into account.
const CSeam kReportDestEditorsSeam("Report destination editors", "storage", CSeam::FMissingParts([] {
    return MissingSeamParts({{"report editor", g_pReportEditor != nullptr}, {"export editor", g_pExportEditor != nullptr}});
}));

CReportDest::CReportDest(WORD nKind, const CFileSpec& spec, WORD nReportFlag, WORD nCopies, WORD nFormat,
                         WORD nExportFlag)
    : m_nReportFlag(nReportFlag),
      m_nExportFlag(nExportFlag),
      m_nKind(nKind),
      m_FileSpec(spec),
      m_nCopies(nCopies),
      m_nFormat(nFormat),
      m_nExportItem(0)
{
    if (m_FileSpec.GetFileName().IsEmpty())
        m_FileSpec.SetFileName(CStr(kNewFileName));
    FixSelection();
}

// The base is constructed afresh, which keeps the source's version byte and snapshots out of the
// copy.
CReportDest::CReportDest(const CReportDest& other) : CDataContainer()
{
    CopyMembers(other);
    FixSelection();
}

CReportDest& CReportDest::operator=(const CReportDest& other)
{
    if (this != &other) {
        CopyMembers(other);
        FixSelection();
    }
    return *this;
}

CReportDest::~CReportDest() = default;

// Copies without correcting; both callers run FixSelection afterwards.
void CReportDest::CopyMembers(const CReportDest& other)
{
    m_nReportFlag = other.m_nReportFlag;
    m_nExportFlag = other.m_nExportFlag;
    m_nKind = other.m_nKind;
    m_FileSpec.SetPath(other.m_FileSpec.GetPath());
    m_nCopies = other.m_nCopies;
    m_nFormat = other.m_nFormat;
    m_nExportItem = other.m_nExportItem;
}

void CReportDest::SetDefaults()
{
    m_nReportFlag = 0;
    m_nExportFlag = 0;
    m_nKind = REPORT_DEST_SCREEN;
    m_nCopies = 1;
    m_nFormat = EXPORT_FILE_REP;
    m_nExportItem = 0;
    m_FileSpec.Clear();
    m_FileSpec.SetFileName(CStr(kDefaultFileName));
    FixSelection();
}

DWORD CReportDest::GetSize() const
{
    // Twelve is six u16 fields, three before the file specification and three after it. The 1 is
    // the version byte, which WriteData itself does not write.
    return 1 + m_FileSpec.GetSize() + 12;
}

WORD CReportDest::ReadData(std::istream& is)
{
    const BYTE nVersion = GetVersion();
    if (nVersion < 1 || nVersion > kVersion)
        return 0;
    // These locals start from the members, so a field absent from the stored version is written
    // back unchanged below. The kind starts at 0 because every version stores it.
    WORD nReportFlag = m_nReportFlag;
    WORD nKind = 0;
    WORD nCopies = m_nCopies;
    WORD nExportFlag = m_nExportFlag;
    WORD nFormat = m_nFormat;
    WORD nExportItem = m_nExportItem;
    CFileSpec spec;
    if (nVersion == 1) {
        std::uint8_t nIgnored = 0;
        if (!NBinaryIO::ReadU8(is, nIgnored) || !NBinaryIO::ReadU16(is, nKind))
            return 0;
        nReportFlag = 0;
        nCopies = 1;
    } else if (!NBinaryIO::ReadU16(is, nReportFlag) || !NBinaryIO::ReadU16(is, nKind) ||
               !NBinaryIO::ReadU16(is, nCopies)) {
        return 0;
    }
    if (spec.ReadData(is) == 0)
        return 0;
    if (nVersion == 3) {
        // The text is unused but must be consumed, or the stream would stop short of the record's
        // end.
        CStr strIgnored;
        if (!strIgnored.ReadBinary(is))
            return 0;
    }
    if (nVersion >= 5 && (!NBinaryIO::ReadU16(is, nExportFlag) || !NBinaryIO::ReadU16(is, nFormat)))
        return 0;
    if (nVersion >= 6 && !NBinaryIO::ReadU16(is, nExportItem))
        return 0;

    // The members are first touched here, after every field was read, so no early return leaves a
    // half-read record.
    m_nReportFlag = nReportFlag;
    m_nKind = nKind;
    m_nCopies = nCopies;
    m_FileSpec = spec;
    m_nExportFlag = nExportFlag;
    m_nFormat = nFormat;
    m_nExportItem = nExportItem;
    FixSelection();
    return is.fail() ? 0 : 1;
}

// The order must match what ReadData expects for version 6. A new field needs a higher kVersion, a
// branch in ReadData and its bytes in GetSize.
WORD CReportDest::WriteData(std::ostream& os)
{
    if (!NBinaryIO::WriteU16(os, m_nReportFlag) || !NBinaryIO::WriteU16(os, m_nKind) ||
        !NBinaryIO::WriteU16(os, m_nCopies) || m_FileSpec.WriteData(os) == 0 ||
        !NBinaryIO::WriteU16(os, m_nExportFlag) || !NBinaryIO::WriteU16(os, m_nFormat) ||
        !NBinaryIO::WriteU16(os, m_nExportItem))
        return 0;
    return os.good() ? 1 : 0;
}

bool CReportDest::AcceptNewerVersion(BYTE /*storedVersion*/)
{
    return false;
}

void CReportDest::FixSelection()
{
    if (!IsOptionKeyOn(kOptionKeySecuredMode))
        return;
    // Without a file subsystem or an export location the folder stays as it is, but the rules for
    // the kind below still apply.
    if (CFileSubsystem* pFiles = GetFileSubsystem()) {
        if (const CDataLocation* pExport = pFiles->GetExportLocation())
            m_FileSpec.SetDirectoryPath(pExport->GetFolder());
    }
    if (m_nKind > REPORT_DEST_FILE)
        m_nKind = REPORT_DEST_SCREEN;
    // With the range already limited, only the file kind, 2, passes the last comparison, so the
    // screen and the printer stay as chosen.
    if (SystemLogUserNameLength() > 0 && GetLogonAccessFlag() == 0 && m_nKind > REPORT_DEST_PRINTER)
        m_nKind = REPORT_DEST_SCREEN;
}

CSubEditor* CReportDest::AttachToForm(CZVBaseView* pView)
{
    return g_pReportEditor != nullptr ? g_pReportEditor(pView, this) : nullptr;
}

CSubEditor* CReportDest::AttachExportToForm(CZVBaseView* pView)
{
    return g_pExportEditor != nullptr ? g_pExportEditor(pView, this) : nullptr;
}

// In the secured mode the caller's folder does not survive: with the export folder
// "/data/export/", "/tmp/a.pdf" becomes "/data/export/a.pdf".
void CReportDest::SetFileSpec(const CFileSpec& spec)
{
    m_FileSpec = spec;
    FixSelection();
}

void CReportDest::SetFileSpecText(const CStr& path)
{
    m_FileSpec.SetPath(path);
    FixSelection();
}

bool CReportDest::operator==(const CReportDest& other) const
{
    return m_nReportFlag == other.m_nReportFlag && m_nExportFlag == other.m_nExportFlag &&
           m_nKind == other.m_nKind && m_FileSpec == other.m_FileSpec && m_nCopies == other.m_nCopies &&
           m_nFormat == other.m_nFormat && m_nExportItem == other.m_nExportItem;
}
