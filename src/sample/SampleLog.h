#pragma once
// The sample log (record code 705): the dated history of one sample, an
// entry (date-time and text) per event, oldest first. Entries are only
// appended.
//
// Item record (no version byte): the date-time (nine i16 fields, 18 bytes),
// then the text as a CStr record. Older items hold the text as a u16 length
// and that many narrow characters; the first byte after the date-time tells
// them apart (0xE0 starts a CStr record).
//
// Log record (version 3, after the version byte; little-endian):
//   u16 log word, u32 entry count, the item records.
// Version 1: u16 log word, u16 entry count, the item records.
// Version 2: u16 log word, u16 sub-record count n; the entries are in the
//   sub-records 1100 to 1100 + n - 1 of the file (CSampleLogSubset), each
//   a version byte (1), a u16 count and the item records.
// A log read from a version-2 record is written back as version 3.
//
// Holders that share one sample file (an editor, the analysis run, a degas
// unit) each keep the log in memory. Before a holder writes the log it asks
// the others (request value 8 about the log's key); when another holder
// that may write is there, a holder with access kind 4 or 8 reads the stored
// log again first. The entries this holder added since its last read are
// kept across that re-read and appended again, so that no holder's new
// entries are lost; a holder with kind 5 writes and then tells the others,
// which read the log again the same way.
#include <cstddef>
#include <istream>
#include <memory>
#include <ostream>
#include <vector>

#include "core/DateTime.h"
#include "core/Str.h"
#include "platform/Types.h"
#include "storage/CoordSubset.h"

class CReportModel;
class CReportTypeData;
class CReportDataItemBase;
class CReportColumnTable;

class CSampleLogItem : public CBaseDataContainer {
public:
    CSampleLogItem();
    CSampleLogItem(const CDateTime& time, const CStr& text);
    CSampleLogItem(const CSampleLogItem& other);
    CSampleLogItem& operator=(const CSampleLogItem& other);
    ~CSampleLogItem() override;

    void SetDefaults() override;
    DWORD GetSize() const override;   // 18 + the text's record
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    const CStr& GetText() const { return m_Text; }
    const CDateTime& GetTime() const { return m_Time; }
    bool SameEntry(const CSampleLogItem& other) const { return m_Time == other.m_Time && m_Text == other.m_Text; }

    CDateTime m_Time;
    CStr m_Text;
};

// Told of every new entry (the script reports' log view).
class CScrSampleLogNotify {
public:
    virtual ~CScrSampleLogNotify();
    virtual void OnSampleLogChanged() = 0;
};

// The list view that shows a log (CSampleLogSubEdit): lines of date-time
// text, a tab and the entry text, the newest on top.
class ISampleLogListView {
public:
    virtual ~ISampleLogListView();
    // Inserts the line at the top of the list.
    virtual void InsertLineAtTop(const CStr& line) = 0;
    virtual void ScrollToTop() = 0;
};

class CSampleLog : public CCoordSubset {
public:
    static constexpr WORD kDataId = 705;
    static constexpr WORD kSubsetBaseCode = 1100;
    static constexpr std::size_t kMaxListeners = 10;
    // Entries a report prints: the newest this many.
    static constexpr std::size_t kMaxPrintedEntries = 2000;
    // The request value holders of a log ask one another before writing it.
    static constexpr LONG kSyncRequest = 8;

    // Runs the comment dialog: true with the text typed when it was
    // confirmed. The editors library registers it at start-up.
    using CommentDialogRunner = bool (*)(void* pParentWindow, CStr& text);
    static void SetCommentDialogRunner(CommentDialogRunner pRunner);

    // A part nested in the sample: empty, then attached to the sample's file
    // and read from it.
    explicit CSampleLog(CCoordSubset* pSample);
    // A free-standing log without a file.
    explicit CSampleLog(CFileManager* pManager = nullptr);
    ~CSampleLog() override;

    // ---- part ---------------------------------------------------------------------
    // A value-8 event about the log's key makes a holder with kind 4 or 8
    // read the log again.
    void OnFileEvent(const SEventSourceKey& key, CBaseRequest& request) override;
    // Value-8 requests about the log's key: 0 while this holder may write
    // (kind 4, 5 or 8), else 1.
    int RespondToRequest(const SEventSourceKey& key, CBaseRequest& request) override;
    WORD GetCode() const override { return kDataId; }
    // SetDefaults, the record, and for a version-2 record its sub-records.
    WORD ReadParts(CSubsetFile* pFile) override;
    // The shared-file protocol above; 0 when nothing was written.
    WORD WriteParts(CSubsetFile* pFile) override;

    // ---- record -------------------------------------------------------------------
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return 3; }

    // ---- entries ------------------------------------------------------------------
    // Nothing for an empty text. In the secured mode (option key 9) the text
    // is prefixed by the logged-on user's name and a blank, and with
    // `toAuditLog` the plain text also goes to the audit log. Then the entry
    // is appended, shown on top of the attached list view, and every
    // listener is told.
    void AddEntry(const CDateTime& time, const CStr& text, WORD toAuditLog);
    // The comment dialog; true when an entry was added (string 4370 with the
    // typed text, audited).
    bool AddUserComment(void* pParentWindow);
    std::size_t GetCount() const { return m_Items.size(); }
    const CSampleLogItem& GetItem(std::size_t i) const { return m_Items.at(i); }
    // Appends an entry read from a sub-record.
    void AppendItem(const CSampleLogItem& item) { m_Items.push_back(item); }

    // ---- reports ------------------------------------------------------------------
    // The three-column table (date, time, text) of the newest 2,000 entries,
    // oldest first; one empty row for an empty log.
    CReportDataItemBase* BuildReportTable(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter) const;
    std::unique_ptr<CReportColumnTable> CreateReportTable(CReportTypeData& page, CReportModel& model,
                                                          CReportDataItemBase* pAfter) const;
    void FillReportTable(CReportColumnTable* pTable) const;

    // ---- listeners and the list view ----------------------------------------------------
    // Ignored once ten are registered.
    void AddListener(CScrSampleLogNotify* pListener);
    void RemoveListener(CScrSampleLogNotify* pListener);
    std::size_t GetListenerCount() const { return m_Listeners.size(); }
    void AttachSubEdit(ISampleLogListView* pView);
    void DetachSubEdit() { m_pSubEdit = nullptr; }

    // Reads the stored log again, keeping the entries added here since the
    // last read or write (those the stored log does not hold yet).
    WORD Reread();

    WORD m_SubsetCount = 0;
    WORD m_LogWord = 0;

private:
    static CStr ListLine(CSampleLogItem& item);

    std::vector<CSampleLogItem> m_Items;
    // Entries from this index on were added since the last read or write.
    std::size_t m_nSinceRead = 0;
    std::vector<CScrSampleLogNotify*> m_Listeners;
    ISampleLogListView* m_pSubEdit = nullptr;
};

// A sub-record of a version-2 log (code 1100 + index): reading it appends
// its entries to the log. It writes nothing.
class CSampleLogSubset : public CCoordSubset {
public:
    CSampleLogSubset(CSampleLog* pLog, WORD index);
    ~CSampleLogSubset() override;

    int RespondToRequest(const SEventSourceKey& key, CBaseRequest& request) override;
    WORD GetCode() const override { return static_cast<WORD>(CSampleLog::kSubsetBaseCode + m_nIndex); }
    void SetDefaults() override {}
    DWORD GetSize() const override { return 1; }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override { return os.good() ? 1 : 0; }
    BYTE GetCurrentVersion() const override { return 1; }

private:
    CSampleLog* m_pLog;
    WORD m_nIndex;
};
