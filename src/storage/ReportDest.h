#pragma once
// CReportDest: where a generated report goes (the screen, the default
// printer in a number of copies, or a file of a chosen format), kept by the
// report start, the file chooser, the wizards, the event log, statistical
// process control and the heat-of-adsorption editor, and handed to the
// report output. Owners that make both a report and a data export keep two,
// each using its own on/off flag: the report editor shows the report output
// flag, the export editor the export output flag.
//
// Record (after the version byte, 6; little-endian, every field u16):
//   report output flag, destination kind, copies,
//   target file specification (the CFileSpec record),
//   export output flag, file format, export item
// GetSize is 1 + the file specification's size + 12.
//
// Older records, as ReadData reads them:
//   1     one byte (ignored), kind, file specification; the report output
//         flag becomes 0 and copies 1
//   2, 4  report output flag, kind, copies, file specification
//   3     as 2, then a CStr record that is read and ignored
//   5     as 4, then export output flag and file format
//   6     as 5, then the export item
// A member that the stored version lacks keeps its value. Version 0 holds no
// data and a version above 6 is refused (no class may accept a newer one):
// both, like a failed read, leave the defaults (screen, one copy, "*.RPT")
// and answer 0.
//
// The secured mode (option key 9) corrects the record whenever it is built,
// assigned, read, defaulted or given a new file (FixSelection).
#include <iosfwd>

#include "core/DataContainer.h"
#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/Types.h"

class CSubEditor;
class CZVBaseView;
class CReportDest;

// Destination kinds.
enum EReportDestinationEnum : WORD {
    REPORT_DEST_SCREEN = 0,
    REPORT_DEST_PRINTER = 1,
    REPORT_DEST_FILE = 2,
};

// File formats of a file destination.
enum EExportFileType : WORD {
    EXPORT_FILE_REP = 0,
    EXPORT_FILE_XLS = 1,
    EXPORT_FILE_PDF = 2,
    EXPORT_FILE_TXT = 3,
    EXPORT_FILE_ECD = 5,
};

// Builds a destination sub-editor on a view, bound to the record; null when
// it cannot. The destination editors register theirs (storage/ links no
// editors library).
using ReportDestEditorCreator = CSubEditor* (*)(CZVBaseView* pView, CReportDest* pDest);
// The creators of the report-destination and the export-destination
// sub-editors; null for either removes it.
void SetReportDestEditorCreators(ReportDestEditorCreator pReport, ReportDestEditorCreator pExport);

class CReportDest : public CDataContainer {
public:
    static constexpr BYTE kVersion = 6;

    // The members from the arguments and export item 0; a specification
    // without a file name gets "*.rep". Owners usually build
    // (0, empty, 1, 1, 0, 1).
    CReportDest(WORD nKind, const CFileSpec& spec, WORD nReportFlag, WORD nCopies, WORD nFormat,
                WORD nExportFlag);
    // Copy the seven members (the file by its full path), not the version
    // byte nor the snapshots; then FixSelection.
    CReportDest(const CReportDest& other);
    CReportDest& operator=(const CReportDest& other);
    ~CReportDest() override;

    // Flags 0, screen, one copy, format 0, export item 0, the file "*.RPT"
    // without a folder; then FixSelection.
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    // Always the version-6 layout.
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }
    bool AcceptNewerVersion(BYTE storedVersion) final;

    // The secured-mode rules; nothing while option key 9 is off:
    //   1. the file's folder becomes the export data location's folder
    //      ("ExportDirectoryInfo"); base name and extension stay;
    //   2. a kind above 2 becomes the screen;
    //   3. a logged-on user whose access flag is 0 gets the screen for a
    //      file destination (such a user shows and prints, never writes).
    void FixSelection();

    // The sub-editors of the registered creators on the view; null without
    // a creator or when it fails.
    CSubEditor* AttachToForm(CZVBaseView* pView);
    CSubEditor* AttachExportToForm(CZVBaseView* pView);

    const CFileSpec& GetFileSpec() const { return m_FileSpec; }
    // The file (an empty file name stays empty here), then FixSelection.
    void SetFileSpec(const CFileSpec& spec);
    // The same from a path text.
    void SetFileSpecText(const CStr& path);

    WORD GetKind() const { return m_nKind; }
    void SetKind(WORD nKind) { m_nKind = nKind; }
    WORD GetCopies() const { return m_nCopies; }
    void SetCopies(WORD nCopies) { m_nCopies = nCopies; }
    WORD GetFormat() const { return m_nFormat; }
    void SetFormat(WORD nFormat) { m_nFormat = nFormat; }
    WORD GetReportFlag() const { return m_nReportFlag; }
    void SetReportFlag(WORD nFlag) { m_nReportFlag = nFlag; }
    WORD GetExportFlag() const { return m_nExportFlag; }
    void SetExportFlag(WORD nFlag) { m_nExportFlag = nFlag; }
    // The index chosen in the export editor's second list.
    WORD GetExportItem() const { return m_nExportItem; }
    void SetExportItem(WORD nItem) { m_nExportItem = nItem; }

    // The members' addresses, for the destination editors that bind their
    // fields to them.
    WORD* GetKindAddress() { return &m_nKind; }
    WORD* GetCopiesAddress() { return &m_nCopies; }
    WORD* GetFormatAddress() { return &m_nFormat; }
    WORD* GetReportFlagAddress() { return &m_nReportFlag; }
    WORD* GetExportFlagAddress() { return &m_nExportFlag; }
    WORD* GetExportItemAddress() { return &m_nExportItem; }

    // The seven members compared.
    bool operator==(const CReportDest& other) const;

private:
    void CopyMembers(const CReportDest& other);

    WORD m_nReportFlag;
    WORD m_nExportFlag;
    WORD m_nKind;
    CFileSpec m_FileSpec;
    WORD m_nCopies;
    WORD m_nFormat;
    WORD m_nExportItem;
};
