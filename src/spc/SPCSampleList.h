#pragma once
// The sample files of a process-control report and the table of their
// values: one row per chosen file, one column per report variable (at most
// four), sorted by analysis date or by path.
//
// Record (version 2 after the version byte; little-endian):
//   u16 all-samples flag (every analysed sample of the sample folder is
//       used instead of the chosen files)
//   [version 1 only: a CStr record, read and dropped]
//   the chosen files as a versioned table: u8 version 1, u16 count,
//       u16 reserved (0), the default element (a file specification
//       record), then count file specification records.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/DataContainer.h"
#include "core/FileSpec.h"
#include "core/ParallelQueue.h"
#include "spc/SPCVariable.h"

class CBaseSPCVarList;
class CFileManager;

// The chooser of a report's sample files (the editors install it): shows
// `title` over `paths` and the all-samples flag; true for OK, with the
// chosen paths in their order and the flag as the user left them.
using SPCSampleChooser = bool (*)(const CStr& title, std::vector<CStr>& paths, WORD& allSamples);
void SetSPCSampleChooser(SPCSampleChooser chooser);

// How rows are ordered and placed along x.
enum ESPCXAxisKind : WORD {
    kSPCXSampleNumber = 0,   // by date, x = row number
    kSPCXFileName = 1,       // by path, x = row number
    kSPCXDecimalYear = 2,
    kSPCXMinutes = 3,
    kSPCXDays = 4,
};

struct SSPCRow {
    CStr name;
    std::int64_t nDate = 0;   // seconds since 1970 UTC; 0 = none
    double value[4] = {0.0, 0.0, 0.0, 0.0};
    WORD present[4] = {0, 0, 0, 0};
};

class CSPCSampleList : public CDataContainer {
public:
    CSPCSampleList();
    CSPCSampleList(const CSPCSampleList&) = delete;
    CSPCSampleList& operator=(const CSPCSampleList&) = delete;
    ~CSPCSampleList() override;

    BYTE GetCurrentVersion() const override { return 2; }
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    bool GetAllSamples() const { return m_bAllSamples != 0; }
    void SetAllSamples(bool on) { m_bAllSamples = on ? 1 : 0; }
    const std::vector<CFileSpec>& GetFiles() const { return m_Files; }
    void SetFiles(std::vector<CFileSpec> files) { m_Files = std::move(files); }
    const CFileSpec& GetFileSpec(WORD position) const { return m_Files[position]; }

    // Lets the user choose the files: OK takes the chooser's files in its
    // order and its all-samples flag; Cancel, or no chooser, keeps both.
    // True for OK.
    bool Edit(const CStr& title);

    // With the all-samples flag on: the chosen files become the samples of
    // `folder` (as the file manager's criteria find them) whose analysis
    // status (attribute 3) is 8. Nothing otherwise.
    void RefreshFileList(CFileManager* pManager, const CStr& folder);

    // ---- the value table ---------------------------------------------------
    // The idle job that fills the table, one file per step, then sorts it
    // (`table` owned from now on). The list and `list` must outlive it.
    CInteruptFunc* BuildTable(std::unique_ptr<CSPCVarTable> table, WORD sortKind, bool recalculateAll,
                              bool writeBack, const CBaseSPCVarList* list, CFileManager* pManager);

    // Starts a table over the chosen files with the variables of `table`
    // (owned from now on): every row empty, the order unsorted.
    void BeginTable(std::unique_ptr<CSPCVarTable> table);
    // Reads the values of the file at `position` into its row: the name from
    // the sample's attribute 4, then the values object of the registered
    // maker, recomputed first when `recalculate` says so. A file whose
    // values cannot be had keeps its name, no date and no values.
    void ProcessFile(CFileManager* pManager, WORD position, bool force, bool store, const CBaseSPCVarList* list);
    // Sorts the order: by path for kind 1, else by date (undated first).
    void SortRows(WORD sortKind);
    // Row access for the table's producers and its tests.
    SSPCRow& GetRowAt(WORD position) { return m_Rows[position]; }

    WORD NumRows() const { return static_cast<WORD>(m_Rows.size()); }
    WORD NumCols() const { return m_pTable ? m_pTable->GetCount() : 0; }
    const CBaseSPCVariable* GetTableVariable(WORD column) const;
    // Rows are sorted row numbers.
    double GetValue(WORD row, WORD column) const;
    bool HasValue(WORD row, WORD column) const;
    std::int64_t GetDate(WORD row) const;
    const SSPCRow& GetRow(WORD row) const;
    // The chosen-file position of sorted row `row`.
    WORD GetPosition(WORD row) const { return m_Order[row]; }
    double GetXValue(WORD kind, WORD row) const;
    std::int64_t GetEarliestDate() const { return m_nEarliest; }
    std::int64_t GetLatestDate() const { return m_nLatest; }

private:
    WORD m_bAllSamples = 0;
    std::vector<CFileSpec> m_Files;
    CFileSpec m_DefaultFile;
    std::unique_ptr<CSPCVarTable> m_pTable;
    std::vector<SSPCRow> m_Rows;
    std::vector<WORD> m_Order;
    std::int64_t m_nEarliest = 0;
    std::int64_t m_nLatest = 0;
};

// The printed table of values: per sorted row its number, the file name,
// the sample name, the date text (string 4629 when undated) and a value
// per variable in its display units (not-a-number where the sample has
// none). Column widths:
// 35, 100, 185, 80 and 345 / variables each, widened where the texts need
// more (FitSPCTableWidths).
struct SSPCTableRow {
    CStr number;
    CStr fileName;
    CStr sampleName;
    CStr date;
    std::vector<double> values;
};
std::vector<int> GetSPCTableWidths(int variables);
// The table's width, the sum of the widths above.
constexpr int kSPCTableWidth = 745;
// The widths fitted to what the columns hold: each column keeps its width
// above and widens to its need (`needs`, one per column: what its texts
// take without wrapping, a sample name its widest word); where the sum then
// passes the table's width, the value columns (4 on), then the sample
// column (2) give back what they hold above their needs. Where it still
// does, the value columns give back down to `floors` (what their values
// take, one per column; none when empty): a long word of a heading may
// then stand wider than its column, but every value stays whole inside the
// table.
std::vector<int> FitSPCTableWidths(std::vector<int> widths, const std::vector<int>& needs,
                                   const std::vector<int>& floors = {});
// `dateText` formats a dated row's date.
std::vector<SSPCTableRow> GetSPCTableRows(const CSPCSampleList& list, CStr (*dateText)(std::int64_t date));

// Fills a sample list's table in idle time: state 0 starts, state 2 reads
// one file per step, state 1 sorts, state 3 ends (the job deletes itself).
class CSPCBuildTable : public CInteruptFunc {
public:
    CSPCBuildTable(CSPCSampleList& list, WORD sortKind, bool recalculateAll, bool writeBack,
                   const CBaseSPCVarList* varList, CFileManager* pManager);
    ~CSPCBuildTable() override;
    CInteruptFunc* Step() override;

private:
    CSPCSampleList& m_List;
    WORD m_nSortKind;
    bool m_bRecalculateAll;
    bool m_bWriteBack;
    const CBaseSPCVarList* m_pVarList;
    CFileManager* m_pManager;
    int m_nState = 0;
    WORD m_nPosition = 0;
};
