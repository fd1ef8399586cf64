#pragma once
// CSampleBase: the root part of a sample file, independent of the parts a
// sample kind holds. It keeps the sample's analysis status (file attribute
// 3, in decimal), owns the sample log and the sample-ID control, answers the
// other holders of the file through the request hub, and tells registered
// observers of every write (CSampleBaseEvtNotify).
//
// Status values (one at a time): 1 analysis complete, 2 analysis running,
// 4 entered data, 8 no analysis data (also every method), 32 degas running,
// 64 degassed.
//
// Open modes the sample tells apart: 3 reading (reports, temporary copies),
// 4 editing (also new samples), 5 and 8 the prep stations and degas units,
// 9 a holder that saves only the collected data, 10 a holder that shares
// the file with others (report overlays and other readers).
//
// A status change is provisional until the sample is saved into its own
// file: the status the file held before is remembered, and put back into
// attribute 3 when the object goes without such a save.
//
// A sample whose read failed (a damaged record, or one written by a newer
// program) keeps that failure: it never writes into its own file, so the
// measured data stay as they are on the disk, and its editors open
// read-only.
//
// User-interface thread only.
#include <memory>

#include "core/DateTime.h"
#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/Types.h"
#include "storage/CoordSubset.h"
#include "storage/SampleStatus.h"

class CReportDataItemBase;
class CReportDest;
class CReportModel;
class CReportOptionsBase;
class CReportTypeData;
class CSampleInformationBase;
class CSampleLog;
class ISummaryForm;
class NewSampleIDControl;
class CWnd;

// Told after every write of a sample; observers are called newest first.
class CSampleBaseEvtNotify {
public:
    CSampleBaseEvtNotify();
    CSampleBaseEvtNotify(const CSampleBaseEvtNotify&) = delete;
    CSampleBaseEvtNotify& operator=(const CSampleBaseEvtNotify&) = delete;
    virtual ~CSampleBaseEvtNotify();
    virtual void OnSampleWritten(const CFileSpec& ownFile, const CFileSpec& writtenFile) = 0;

    // Calls every registered observer, newest first.
    static void NotifyAll(const CFileSpec& ownFile, const CFileSpec& writtenFile);

private:
    CSampleBaseEvtNotify* m_pNext = nullptr;
};

class CSampleBase : public CCoordSubset {
public:
    // Status values: the sample states shared with the file chooser.
    enum : WORD {
        STATUS_COMPLETE = NSampleStatus::STATUS_COMPLETE,
        STATUS_RUNNING = NSampleStatus::STATUS_RUNNING,
        STATUS_ENTERED = NSampleStatus::STATUS_ENTERED,
        STATUS_NO_DATA = NSampleStatus::STATUS_NO_DATA,
        STATUS_DEGASSING = NSampleStatus::STATUS_DEGASSING,
        STATUS_DEGASSED = NSampleStatus::STATUS_DEGASSED,
    };
    // Open modes.
    enum : LONG {
        MODE_READ = 3,
        MODE_EDIT = 4,
        MODE_PREP = 5,
        MODE_DEGAS = 8,
        MODE_COLLECTED_ONLY = 9,
        MODE_SHARED = 10,
    };
    // Hub codes of the code requests about the sample's status.
    enum : LONG { REQ_QUERY_STATUS = 4, REQ_SET_STATUS = 5, REQ_STATUS_CHANGED = 14 };
    // Data-written notice sent about a file the sample wrote.
    enum : LONG { REQ_DATA_WRITTEN = 3 };
    // Open results: kind in bits 0-3, code in bits 4-15.
    enum : WORD { OPEN_KIND_SUCCESS = 5, OPEN_KIND_FAILURE = 3 };
    enum : WORD { OPEN_REFUSED_STATION = 2, OPEN_REFUSED_EDIT = 3 };
    // Texts of the open failures (%1% the path).
    static constexpr UINT IDS_REFUSED_STATION = 4400;
    static constexpr UINT IDS_REFUSED_EDIT = 4404;
    // The failed read (%1% the part, %2% the path) and the part names.
    static constexpr UINT IDS_READ_FAILED = 4405;
    static constexpr UINT IDS_PART_SAMPLE = 4406;
    static constexpr UINT IDS_PART_SAMPLE_INFORMATION = 4407;
    static constexpr UINT IDS_PART_SAMPLE_TUBE = 4408;
    static constexpr UINT IDS_PART_DEGAS_CONDITIONS = 4409;
    static constexpr UINT IDS_PART_ANALYSIS_CONDITIONS = 4410;
    static constexpr UINT IDS_PART_REPORT_OPTIONS = 4411;
    static constexpr UINT IDS_PART_COLLECTED_DATA = 4412;
    static constexpr UINT IDS_PART_SAMPLE_LOG = 4413;
    static constexpr UINT IDS_PART_SAMPLE_ID = 4414;
    // Attribute 9: the file whose settings the sample last took.
    static constexpr short kSourceNameAttribute = 9;
    static constexpr const char16_t* kLayoutVersionText = u"V01.00";
    static constexpr const char16_t* kDirtyText = u"Dirty";
    static constexpr const char16_t* kSampleKindText = u"Sample";
    static constexpr const char16_t* kMethodKindText = u"Method";

    // A root part on the file in the open mode. When the file could not be
    // had because another holder refused it, the open result tells so.
    CSampleBase(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode);
    // A sample nested in another part: it shares the parent's file.
    explicit CSampleBase(CCoordSubset* pParent);
    CSampleBase(const CSampleBase&) = delete;
    CSampleBase& operator=(const CSampleBase&) = delete;
    // Puts a remembered status back into attribute 3 (in memory).
    ~CSampleBase() override;

    // ---- part ---------------------------------------------------------------------------
    int RespondToRequest(const SEventSourceKey& key, CBaseRequest& request) override;
    WORD ReportOpenError() override;
    WORD SaveToFile(const CFileSpec& fileSpec) override;
    WORD Flush() override;
    // The own record; the status from attribute 3 (0 or missing reads as 8).
    WORD ReadParts(CSubsetFile* pFile) override;
    // The attributes of a root part, the data-written notice and the
    // observers; always 1.
    WORD WriteParts(CSubsetFile* pFile) override;
    // Never while a read failed.
    bool CanEdit() const override;
    // A sample's and a method's own records are the same empty record, and
    // a file may hold it under either code: a method written as such holds
    // 338, a sample saved under the method extension 300, and a method saved
    // after that both. The own code when the file holds it, else the other
    // one the file holds. While a method is being built its code still reads
    // as the sample's: without this its file would seem to lack the record,
    // and the defaults that follow would reset every part it had just read.
    WORD GetStoredCode(const CSubsetFile& file) const override;

    // ---- record: the version byte only ---------------------------------------------------------
    void SetDefaults() override;
    DWORD GetSize() const override { return 1; }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    // ---- status ---------------------------------------------------------------------------
    virtual WORD GetStatus() const { return m_wStatus; }
    WORD GetFileStatus() const { return m_wStatus; }
    virtual void SetStatus(WORD status);
    WORD GetRememberedStatus() const { return m_wRememberedStatus; }
    // Called by the open frames of the file when the status changed.
    virtual void OnStatusChanged(void* pWindow, WORD status);
    // The frame's state request (the status-changed notice): OnStatusChanged.
    void OnStateRequest(void* pWindow, DWORD stateBits) override;

    // ---- description and identification -------------------------------------------------------
    virtual CStr GetDescription() const;
    virtual void SetDescription(const CStr& text);
    virtual WORD GetSuffixIndex() const;
    virtual CStr GetSourceName() const;

    // ---- collected-data header (nothing without collected data) ---------------------------------------
    virtual CDateTime GetStartTime() const;
    virtual CDateTime GetEndTime() const;
    virtual CStr GetStartTimeText() const;
    virtual CStr GetEndTimeText() const;
    virtual WORD GetUnitNumber() const;
    virtual char GetInstrumentKindLetter() const;
    virtual CStr GetInstrumentName() const;
    virtual WORD GetHeaderOption() const;
    virtual void SetStartTime(__time64_t time);
    virtual void SetEndTime(__time64_t time);
    virtual void SetUnitNumber(WORD number);
    virtual void SetInstrumentKind(BYTE code);
    virtual void SetInstrumentName(const CStr& text);
    virtual void SetHeaderOption();

    // The sample information; null here.
    virtual CSampleInformationBase* GetSampleInfo() { return nullptr; }
    virtual const CSampleInformationBase* GetSampleInfo() const { return nullptr; }

    // ---- replacing --------------------------------------------------------------------------
    virtual WORD ReplaceFromFile(const CFileSpec& spec, bool force);
    virtual WORD CopyFromFile(const CFileSpec& spec);

    // ---- the log, the sample-ID control, the open result -----------------------------------------
    CSampleLog* GetSampleLog() const { return m_pSampleLog.get(); }
    NewSampleIDControl& GetIDControl() { return *m_pIDControl; }
    const NewSampleIDControl& GetIDControl() const { return *m_pIDControl; }
    WORD GetOpenResult() const { return m_wOpenResult; }
    bool IsOpenResultOK() const { return (m_wOpenResult & 0x0F) == OPEN_KIND_SUCCESS; }
    // The open mode (the access kind of the root's hold); 0 without a file.
    LONG GetOpenMode() const { return GetAccessKind(); }
    bool IsRootPart() const { return GetParent() == nullptr; }

    // The entry "%s  %s  Version %u: %s" (auxiliary text 3, description,
    // version, text) with the time now; the suffix text of the version
    // becomes "%s    %s". A version of 65535 is the suffix index plus 1.
    void AddVersionLogEntry(const CStr& text, WORD version);

    // ---- new samples (GasAdsMethod.cpp) ------------------------------------------------------
    // Replaces the parameter parts from a method or the default sample (only
    // at status 8 or 64); from the default sample it marks the source and
    // fills the identifier, from another file the source name becomes that
    // file's description. False when refused.
    bool ApplyTemplateFile(const CFileSpec& spec);
    // The source name becomes string 4173.
    void MarkCreatedFromDefault();
    // Every "$" of prompt values 1 to 3 becomes `id` (empty: the default
    // sample's current identifier).
    void FillSampleIdentifier(const CStr& id);
    // The sample-ID control's folder becomes the data folder.
    void ResetSampleFolder();
    // Stores the sample-ID control's record alone in the own file (the
    // sequence of a method or of the default sample).
    WORD StoreIDControl();

    // ---- reports and printed items (SampleReports.cpp) ----------------------------------------
    // Here: no interactive entries, no reports, nothing printed; a sample
    // is reportable when its status shares a bit with the report commands'
    // accepted mask.
    virtual int GetInteractiveReportCount();
    virtual CStr GetInteractiveReportTitle(int nEntry);
    // Nonzero when the entry opened.
    virtual int OpenInteractiveReport(CWnd* pParent, int nEntry);
    // Runs the selected report types into the model.
    virtual void RunReports(CReportModel& model);
    virtual bool IsReportable();
    // The report-selection dialog; false when cancelled.
    virtual bool ChooseReports();
    // Selected report types whose option key is on.
    virtual int CountSelectedReports();
    // One page of the collected data, sent to the destination.
    virtual void ReportCollectedData(const CReportDest& dest);
    virtual CReportDataItemBase* AddCollectedDataItems(CReportTypeData& page, CReportModel& model);
    virtual void SetUpSummaryControls(ISummaryForm& form);
    virtual CReportDataItemBase* AddParameterItems(CReportTypeData& page, CReportModel& model,
                                                   CReportDataItemBase* pAfter);
    virtual CReportDataItemBase* AddReportOptionItems(CReportTypeData& page, CReportModel& model,
                                                      CReportOptionsBase* pOptions, WORD nRequest,
                                                      CReportDataItemBase* pLink);
    // The 32-bit output mark of a script sample (set to 1 before an ECD copy
    // of its reports is written); nothing for other samples.
    virtual void SetOutputMark(DWORD nMark);

    // ---- a failed read ----------------------------------------------------------------------
    // The data id of the part whose read failed (the sample's own 300 for
    // its own record); 0 when every read succeeded.
    WORD GetReadFailure() const { return m_wReadFailedCode; }
    bool HasReadFailure() const { return m_wReadFailedCode != 0; }
    // Shows the sample is in a frame (the open questions of kinds 5 and 8).
    void SetShownInContainer(bool bShown) { m_bShownInContainer = bShown; }

protected:
    // Records the first part that failed and tells the user which one.
    void NoteReadFailure(WORD code, UINT partNameId);
    // The attribute 3 text of the status.
    static CStr StatusText(WORD status);
    // The status that attribute 3 of the file holds (0 when absent).
    static WORD StatusOfFile(CSubsetFile& file);
    // Whether `file` is the sample's own file.
    bool IsOwnFile(const CSubsetFile* pFile) const;
    // The collected point table's row count (status 2 written elsewhere);
    // 0 here.
    virtual WORD GetCollectedRowCount() const { return 0; }
    // What a prep station saves into the own file (the commit is the
    // caller's); 1 here.
    virtual WORD WriteStationParts(CSubsetFile* pFile);
    // Sends a code request about the file; the hub's answer.
    int SendStatusRequest(LONG code, WORD status, bool bAsk);
    void SetStatusWord(WORD status) { m_wStatus = status; }
    void ClearRememberedStatus() { m_wRememberedStatus = 0; }

    std::unique_ptr<CSampleLog> m_pSampleLog;   // made by the derived class

private:
    WORD m_wStatus = STATUS_NO_DATA;
    WORD m_wRememberedStatus = 0;
    WORD m_wOpenResult = OPEN_KIND_SUCCESS;
    WORD m_wReadFailedCode = 0;
    bool m_bShownInContainer = false;
    std::unique_ptr<NewSampleIDControl> m_pIDControl;
};
