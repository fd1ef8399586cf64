#pragma once
// The event-log viewer of an instrument window: check boxes that choose the
// events listed (100 to 104 events 0 to 4, 105 the event numbers of field
// 112), the newest 250 matching entries (list 109, newest on top, growing
// as the log receives entries), a comment field (111) with its add button
// (110), and the report button (107) that prints the entries since a chosen
// date. The view's choices are part 1020 of the unit's status file.
//
// CInstLogViewFactory: makes the views of a log; it says which check boxes
// they offer and whether lines and reports show the event number.
//
// User-interface thread only.
#include <array>
#include <memory>
#include <vector>

#include "core/TimeOneShot.h"
#include "logs/InstLog.h"
#include "logs/editors/InstLogViewSettings.h"
#include "ui/ZVView.h"

class CInstConfigBase;
class CZVButtonField;
class CZVCheckField;
class CZVListBoxField;
class CZVTextEditField;

class CInstLogViewFactory : public NInstLog::CViewFactory {
public:
    explicit CInstLogViewFactory(std::shared_ptr<CInstConfigBase> pOwner);
    ~CInstLogViewFactory() override;

    void EnableEvent(int nEvent, bool bOn);
    void SetNumberColumn(bool bOn) { m_bNumberColumn = bOn ? 1 : 0; }
    bool IsEventEnabled(int nEvent) const;
    CWnd* CreateView(const std::shared_ptr<NInstLog::CInstLogBase>& pLog, CWnd* pParent, const RECT& rect) override;

private:
    std::shared_ptr<CInstConfigBase> m_pOwner;
    std::array<BYTE, 6> m_Offered{};
    BYTE m_bNumberColumn = 0;
};

// Makes every unit log's view factory (events 0, 1 and 2).
void InstallInstLogViews();

class CInstLogView : public CZVView, public NInstLog::CObserver, public CTimeOneShotEvH {
public:
    enum : UINT {
        IDC_FIRST_CHECK = 100,
        IDC_REPORT = 107,
        IDC_LIST = 109,
        IDC_ADD = 110,
        IDC_COMMENT = 111,
        IDC_NUMBERS = 112,
        IDS_FIRST_CHECK = 4572,
        IDS_REPORT = 4578,
        IDS_ADD = 4601,
        IDD_REPORT = 2244,
    };
    static constexpr int kMaxLines = 250;
    static constexpr int kFileLimit = 8000;
    static constexpr int kOtherLimit = 10000;
    static constexpr DWORD kTextDelay = 1000;

    CInstLogView(std::shared_ptr<NInstLog::CInstLogBase> pLog, CWnd* pParent, const CRect& rect,
                 std::shared_ptr<CInstConfigBase> pOwner, const std::array<BYTE, 6>& offered, BYTE bNumberColumn);
    ~CInstLogView() override;

    // ---- what the user does --------------------------------------------------------------------
    void Refresh();
    void ShowEntry(std::int32_t nEvent, const CStr& strText, CDateTime time, bool bAppend);
    void OnEntry(const NInstLog::SEventEntry& entry) override;
    void OnTimeOut() override;
    int OnCheck(zEvent* pEvent);
    int OnNumbersChanged(zEvent* pEvent);
    int OnCommentChanged(zEvent* pEvent);
    int OnAdd(zEvent* pEvent);
    int OnReport(zEvent* pEvent);
    void AddComment();
    // The entries since the start (seconds since 1970) to the report.
    void PrintReport(std::int64_t nStart);

    // The rows a report of the entries since the start gives (oldest first)
    // and the limit it asked for.
    struct SReportRows {
        std::vector<CStr> dates, times, events, numbers, messages;
        int nLimit = 0;
    };
    SReportRows CollectReportRows(std::int64_t nStart);

    // ---- what the view is --------------------------------------------------------------------------
    void Layout() override;
    void RecalcLayout();
    bool CanTakeFocus() override { return true; }

    CInstLogViewSettings& GetSettings() { return *m_pSettings; }
    const NInstLog::SEventFilter& GetFilter() const { return m_Filter; }
    CZVCheckField* GetCheck(int nEvent) const { return m_Checks.at(static_cast<std::size_t>(nEvent)); }
    CZVTextEditField* GetNumbersField() const { return m_pNumbers; }
    CZVListBoxField* GetList() const { return m_pList; }
    CZVTextEditField* GetCommentField() const { return m_pComment; }
    CZVButtonField* GetAddButton() const { return m_pAdd; }
    CZVButtonField* GetReportButton() const { return m_pReport; }
    int GetLineCount() const;
    CStr GetLine(int nIndex) const;
    CTimeOneShot& GetTimer() { return m_Timer; }
    bool HasNumberColumn() const { return m_bNumberColumn != 0; }

private:
    void ReadChecks();

    std::shared_ptr<NInstLog::CInstLogBase> m_pLog;
    std::shared_ptr<CInstConfigBase> m_pOwner;
    std::array<BYTE, 6> m_Offered;
    BYTE m_bNumberColumn;
    std::unique_ptr<CInstLogViewSettings> m_pSettings;
    NInstLog::SEventFilter m_Filter;
    CTimeOneShot m_Timer;
    std::array<CZVCheckField*, 6> m_Checks{};
    CZVTextEditField* m_pNumbers = nullptr;
    CZVListBoxField* m_pList = nullptr;
    CZVTextEditField* m_pComment = nullptr;
    CZVButtonField* m_pAdd = nullptr;
    CZVButtonField* m_pReport = nullptr;
    CStr m_strComment;
};
