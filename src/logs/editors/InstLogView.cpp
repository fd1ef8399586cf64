/*
 * Shows an event log as a filtered list with the newest line on top, lets the user add comments
 * and prints reports. The check boxes and the number field write into the view's settings; Refresh
 * turns these into m_Filter and fills the list from a query. The same m_Filter then decides in
 * OnEntry whether a newly logged entry is shown, and it is the base of the report's query, so list
 * and report select alike. A check box click refreshes at once, while typed numbers wait for the
 * timer.
 */
#include "logs/editors/InstLogView.h"

#include <algorithm>

#include "core/DateTime.h"
#include "logs/InstConfigBase.h"
#include "logs/editors/ListReportWriters.h"
#include "logs/editors/ReportLogDlg.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Shell.h"
#include "storage/FileManager.h"
#include "ui/DialogFont.h"
#include "ui/DialogFonts.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVListBoxField.h"
#include "ui/ZVTextEditField.h"
#include "ui/ZVViewFrame.h"

namespace {

constexpr UINT IDS_TRUNCATED = 4602;

SZVFieldCreate FieldCreate(CZVBaseView* pView, const CRect& rect, DWORD dwStyle, const CStr& strText, UINT nID)
{
    SZVFieldCreate create;
    create.pView = pView;
    create.rect = rect;
    create.dwStyle = dwStyle;
    create.strText = strText;
    create.nID = nID;
    return create;
}

// The conversion to the base class gives access to the plain list box calls; a null field gives a
// null list.
CListBox* ListOf(CZVListBoxField* pField)
{
    return pField;
}

int LineHeight()
{
    const TEXTMETRIC& tm = GetHeavyDialogFontMetrics();
    return static_cast<int>(tm.tmHeight + tm.tmExternalLeading);
}

} // namespace

// ---- CInstLogViewFactory ------------------------------------------------------------------------

CInstLogViewFactory::CInstLogViewFactory(std::shared_ptr<CInstConfigBase> pOwner) : m_pOwner(std::move(pOwner)) {}

CInstLogViewFactory::~CInstLogViewFactory() = default;

// Events are numbered 0 to 5, the order of the view's check boxes; a number outside that range is
// ignored here and reads as disabled in IsEventEnabled.
void CInstLogViewFactory::EnableEvent(int nEvent, bool bOn)
{
    if (nEvent >= 0 && nEvent < 6)
        m_Offered[static_cast<std::size_t>(nEvent)] = bOn ? 1 : 0;
}

bool CInstLogViewFactory::IsEventEnabled(int nEvent) const
{
    return nEvent >= 0 && nEvent < 6 && m_Offered[static_cast<std::size_t>(nEvent)] != 0;
}

CWnd* CInstLogViewFactory::CreateView(const std::shared_ptr<NInstLog::CInstLogBase>& pLog, CWnd* pParent,
                                      const RECT& rect)
{
    if (!pLog || !pParent)
        return nullptr;
    // The view builds its controls from these switches in its constructor, so EnableEvent has to
    // be called before the view is created.
    return new CInstLogView(pLog, pParent, CRect(rect), m_pOwner, m_Offered, m_bNumberColumn);
}

void InstallInstLogViews()
{
    CInstLogConfig::SetViewFactoryMaker([](const std::shared_ptr<CInstConfigBase>& pOwner) {
        // Each call makes a new factory bound to its owner, with the first three events switched
        // on.
        auto pFactory = std::make_shared<CInstLogViewFactory>(pOwner);
        for (int nEvent : {0, 1, 2})
            pFactory->EnableEvent(nEvent, true);
        return std::static_pointer_cast<NInstLog::CViewFactory>(pFactory);
    });
}

// ---- CInstLogView -------------------------------------------------------------------------------

CInstLogView::CInstLogView(std::shared_ptr<NInstLog::CInstLogBase> pLog, CWnd* pParent, const CRect& rect,
                           std::shared_ptr<CInstConfigBase> pOwner, const std::array<BYTE, 6>& offered,
                           BYTE bNumberColumn)
    : CZVView(pParent, rect, 0), m_pLog(std::move(pLog)), m_pOwner(std::move(pOwner)), m_Offered(offered),
      m_bNumberColumn(bNumberColumn)
{
    m_pSettings = std::make_unique<CInstLogViewSettings>(GetFileManager(),
                                                         m_pOwner ? m_pOwner->GetStatusFileSpec() : CFileSpec());
    // A part that cannot be written leaves the settings in memory.
    m_pSettings->AttachToStatusFile();
    m_Timer.SetHandler(this);

    // The check boxes, in event order.
    CSize extents[6];
    {
        // The texts are measured in the dialog font so that the boxes fit them; the sizes serve
        // again below for the frame's minimum width. The old font goes back into the device
        // context before that is released.
        CClientDC dc(this);
        CFont* pOld = dc.SelectObject(GetDialogFont());
        for (int i = 0; i < 6; ++i)
            extents[i] = dc.GetTextExtent(CStr(static_cast<UINT>(IDS_FIRST_CHECK + i)).ToU16String());
        dc.SelectObject(pOld);
    }
    for (int i = 0; i < 6; ++i) {
        // The extra width leaves room for the box beside its text; the last box gets less, as the
        // number field follows it. A text 60 wide and 16 high gives 88 by 24, or 73 by 24 for the
        // last box.
        const CRect box(0, 0, extents[i].cx + (i == 5 ? 13 : 28), extents[i].cy + 8);
        // The field is bound to the flag inside m_pSettings, so committing it changes the settings
        // directly; the settings object must stay in place while the fields exist.
        auto* pCheck = new CZVCheckField(FieldCreate(this, box, WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX,
                                                CStr(static_cast<UINT>(IDS_FIRST_CHECK + i)),
                                                IDC_FIRST_CHECK + static_cast<UINT>(i)),
                                         m_pSettings->GetFlagAddress(i));
        AddField(pCheck);
        pCheck->AddHandler<EVT_CLICK>(this, &CInstLogView::OnCheck, IDC_FIRST_CHECK + static_cast<UINT>(i));
        // A stored flag of an event that is not offered is cleared: its box is hidden, so the user
        // could not switch it off, yet Refresh would still pass it to the selection.
        if (m_Offered[static_cast<std::size_t>(i)] == 0)
            m_pSettings->SetFlag(i, 0);
        m_Checks[static_cast<std::size_t>(i)] = pCheck;
    }
    const int h = LineHeight();
    const TEXTMETRIC& tm = GetHeavyDialogFontMetrics();
    const int w = static_cast<int>(tm.tmAveCharWidth);
    m_pNumbers = new CZVTextEditField(FieldCreate(this, CRect(0, 0, 16 * w, h + 8), 0, CStr(), IDC_NUMBERS),
                                      &m_pSettings->GetText(), CInstLogViewSettings::kMaxText);
    AddField(m_pNumbers);
    m_pNumbers->AddHandler<EVT_TEXT_CHANGED>(this, &CInstLogView::OnNumbersChanged, IDC_NUMBERS);
    if (m_Offered[5] == 0)
        m_pSettings->SetFlag(5, 0);

    m_pReport = new CZVButtonField(
        FieldCreate(this, CRect(0, 0, 12 * w, 2 * h), WS_CHILD | WS_VISIBLE | WS_TABSTOP, CStr(IDS_REPORT), IDC_REPORT));
    AddField(m_pReport);
    m_pReport->AddHandler<EVT_CLICK>(this, &CInstLogView::OnReport, IDC_REPORT);
    m_pAdd = new CZVButtonField(
        FieldCreate(this, CRect(0, 0, 20 * w, 2 * h), WS_CHILD | WS_VISIBLE | WS_TABSTOP, CStr(IDS_ADD), IDC_ADD));
    AddField(m_pAdd);
    m_pAdd->AddHandler<EVT_CLICK>(this, &CInstLogView::OnAdd, IDC_ADD);
    m_pComment = new CZVTextEditField(FieldCreate(this, CRect(0, 0, 40 * w, 2 * h), 0, CStr(), IDC_COMMENT),
                                      &m_strComment, CInstLogViewSettings::kMaxText);
    AddField(m_pComment);
    m_pComment->AddHandler<EVT_TEXT_CHANGED>(this, &CInstLogView::OnCommentChanged, IDC_COMMENT);
    m_pList = new CZVListBoxField(this, CRect(0, 0, 100, 100),
                                  WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP |
                                      LBS_NOTIFY | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT,
                                  IDC_LIST);
    AddField(m_pList);
    AttachFields();
    for (int i = 0; i < 6; ++i)
        m_Checks[static_cast<std::size_t>(i)]->ShowWindow(m_Offered[static_cast<std::size_t>(i)] != 0 ? SW_SHOW
                                                                                                     : SW_HIDE);
    m_pNumbers->ShowWindow(m_Offered[5] != 0 ? SW_SHOW : SW_HIDE);
    // The comment starts empty, so there is nothing to add yet; OnCommentChanged enables the
    // button.
    m_pAdd->EnableWindow(FALSE);
    if (CListBox* pList = ListOf(m_pList))
        pList->SetTabStops(m_bNumberColumn != 0 ? std::vector<int>{0, 96, 176} : std::vector<int>{0, 96, 160});
    UpdateAllFields();

    // The frame's minimum size holds the top row.
    if (auto* pFrame = dynamic_cast<CZVViewFrame*>(pParent)) {
        // The sum is 20 for the margins, then for each offered box its width and a gap of 10. Two
        // offered boxes with texts 60 wide, neither the last, need 20 + 98 + 98 = 216.
        int nWidth = 20;
        for (int i = 0; i < 6; ++i)
            if (m_Offered[static_cast<std::size_t>(i)] != 0)
                nWidth += extents[i].cx + (i == 5 ? 13 : 28) + 10;
        if (m_Offered[5] != 0)
            nWidth += 16 * w;
        CRect minimum = pFrame->m_rectMinTrack;
        // The minimum only grows: a larger one already set on the frame is kept.
        minimum.right = std::max<LONG>(minimum.right, minimum.left + nWidth);
        minimum.bottom = std::max<LONG>(minimum.bottom, minimum.top + 200 + h * 3 / 2);
        pFrame->SetMinTrackSize(minimum);
    }
    Refresh();
    ShowWindow(SW_SHOW);
    RecalcLayout();
    // Observing starts last, when the list exists and Refresh has set m_Filter, since OnEntry uses
    // both.
    m_pLog->AddObserver(this);
}

CInstLogView::~CInstLogView()
{
    // The timer and the log both hold a pointer to this view, so both must let go of it before it
    // is gone.
    m_Timer.Cancel();
    if (m_pLog)
        m_pLog->RemoveObserver(this);
}

int CInstLogView::GetLineCount() const
{
    return m_pList ? m_pList->GetItemCount() : 0;
}

CStr CInstLogView::GetLine(int nIndex) const
{
    return m_pList ? m_pList->GetItemText(nIndex) : CStr();
}

void CInstLogView::ReadChecks()
{
    for (CZVCheckField* pCheck : m_Checks)
        if (pCheck)
            pCheck->Commit();
}

void CInstLogView::Refresh()
{
    CWaitCursor wait;
    if (!m_pList || !ListOf(m_pList))
        return;
    CListBox* pList = ListOf(m_pList);
    m_pList->ResetContent();
    // The list is hidden while it is filled, so it does not repaint for each line.
    pList->ShowWindow(SW_HIDE);
    NInstLog::SEventFilter filter;
    // The query runs from new to old and each line is appended, which gives the same order as the
    // insertion at the top that OnEntry asks for.
    filter.m_bNewestFirst = 1;
    std::vector<NInstLog::CEventDescPtr> descs;
    m_pLog->ListDescs(descs);
    // The flags, the typed numbers and the log's own event descriptions together give the event
    // numbers to show.
    filter.m_Selection = CInstLogViewSettings::BuildSelection(m_pSettings->GetFlags(), m_pSettings->GetText(), descs);
    m_Filter = filter;
    for (NInstLog::CIterator it = m_pLog->Query(kMaxLines, m_Filter); !it.AtEnd(); it.Next()) {
        const NInstLog::SEventEntry& entry = it.Current();
        ShowEntry(entry.GetEvent(), entry.m_strText, entry.m_Time, true);
    }
    pList->ShowWindow(SW_SHOW);
}

// Adds one line and keeps the list at kMaxLines or fewer. With bAppend the line is older than
// those present, so a full list drops it; otherwise the line is new, and a full list loses its
// last, oldest line to make room at the top.
void CInstLogView::ShowEntry(std::int32_t nEvent, const CStr& strText, CDateTime time, bool bAppend)
{
    if (!m_pList)
        return;
    const CStr strLine = CInstLogViewSettings::FormatLine(time.GetDateTimeText(), nEvent, strText, HasNumberColumn());
    if (GetLineCount() >= kMaxLines) {
        if (bAppend)
            return;
        if (CListBox* pList = ListOf(m_pList))
            pList->DeleteString(static_cast<UINT>(GetLineCount() - 1));
    }
    if (bAppend)
        m_pList->AddString(strLine);
    else
        m_pList->InsertString(0, strLine);
    // Scrolls back to the top, so a new line is visible even if the user had scrolled down.
    if (CListBox* pList = ListOf(m_pList))
        pList->SetTopIndex(0);
}

void CInstLogView::OnEntry(const NInstLog::SEventEntry& entry)
{
    const std::int32_t nEvent = entry.GetEvent();
    const auto& selection = m_Filter.m_Selection;
    bool bShow = std::find(selection.begin(), selection.end(), nEvent) != selection.end();
    // kInstrumentMessages in the selection stands for a whole group: described events whose
    // m_nStorage is not 2 and whose number is 2, 5 or at least 8. Event 12 with storage 1 is
    // shown, with storage 2 it is not; event 3 is shown only if the selection names it. An entry
    // without a description never passes this way.
    if (!bShow && std::find(selection.begin(), selection.end(), NInstLog::SEventFilter::kInstrumentMessages) !=
                      selection.end())
        bShow = entry.m_pDesc && entry.m_pDesc->m_nStorage != 2 && (nEvent == 2 || nEvent == 5 || nEvent >= 8);
    if (bShow)
        ShowEntry(nEvent, entry.m_strText, entry.m_Time, false);
}

// Does the work that OnNumbersChanged put off: refreshes by the typed numbers, then saves them.
void CInstLogView::OnTimeOut()
{
    Refresh();
    m_pSettings->Save();
}

int CInstLogView::OnCheck(zEvent*)
{
    // The boxes must be committed first, because Refresh reads the flags from the settings and not
    // from the controls.
    ReadChecks();
    Refresh();
    m_pSettings->Save();
    return 1;
}

int CInstLogView::OnNumbersChanged(zEvent*)
{
    if (m_pNumbers)
        m_pNumbers->Commit();
    // The text is committed in any case, but a refresh is due only when the number box is offered
    // and ticked. It is left to the timer, so the log is not queried inside the change event.
    if (m_Offered[5] != 0 && m_pSettings->GetFlag(5) != 0)
        m_Timer.Start(kTextDelay);
    return 1;
}

int CInstLogView::OnCommentChanged(zEvent*)
{
    const bool bText = m_pComment && !m_pComment->GetWindowText().empty();
    if (m_pAdd)
        m_pAdd->EnableWindow(bText ? TRUE : FALSE);
    return 1;
}

int CInstLogView::OnAdd(zEvent*)
{
    AddComment();
    return 1;
}

void CInstLogView::AddComment()
{
    if (!m_pComment)
        return;
    const CStr strText(m_pComment->GetWindowText());
    if (strText.IsEmpty())
        return;
    CDateTime now;
    now.SetNow();
    // The comment is logged as event 2. The view does not add the line itself: it appears through
    // OnEntry, and only if the filter selects it.
    m_pLog->LogMessage(2, now, strText, true);
    m_pComment->SetWindowText(u"");
    m_strComment = CStr();
    if (m_pAdd)
        m_pAdd->EnableWindow(FALSE);
}

int CInstLogView::OnReport(zEvent*)
{
    // The destination takes the owner's status file before the dialog opens; without an owner it
    // keeps what it had.
    if (m_pOwner)
        m_pSettings->GetDest().SetFileSpec(m_pOwner->GetStatusFileSpec());
    CReportLogDlg dialog(this, m_pSettings->GetDest(), m_pOwner);
    if (dialog.DoModal() == IDOK)
        PrintReport(dialog.GetStartTime());
    return 1;
}

// Builds the report as parallel columns, one vector each, oldest entry first, from nStart to now.
// Row i is made of element i of each vector; numbers stays empty when the view has no number
// column.
CInstLogView::SReportRows CInstLogView::CollectReportRows(std::int64_t nStart)
{
    SReportRows rows;
    // Works on a copy, so the time span and order of the report do not reach the filter that
    // OnEntry tests.
    NInstLog::SEventFilter filter = m_Filter;
    filter.m_Start = CDateTime(nStart);
    filter.m_End.SetNow();
    filter.m_bNewestFirst = 0;
    rows.nLimit = m_pSettings->GetDest().GetKind() == REPORT_DEST_FILE ? kFileLimit : kOtherLimit;
    int nCount = 0;
    // A log that yields more than the limit ends in the truncation row.
    for (NInstLog::CIterator it = m_pLog->Query(rows.nLimit, filter); !it.AtEnd(); it.Next()) {
        if (nCount == rows.nLimit) {
            // The columns other than the message get a blank, so that the vectors keep equal
            // lengths.
            rows.dates.push_back(CStr(u" "));
            rows.times.push_back(CStr(u" "));
            rows.events.push_back(CStr(u" "));
            if (HasNumberColumn())
                rows.numbers.push_back(CStr(u" "));
            rows.messages.push_back(CStr(IDS_TRUNCATED));
            break;
        }
        const NInstLog::SEventEntry& entry = it.Current();
        CDateTime time = entry.m_Time;
        rows.dates.push_back(time.FormatDate());
        rows.times.push_back(time.FormatTime());
        rows.events.push_back(CInstLogViewSettings::EventName(entry.GetEvent()));
        // Event numbers below 8 are left blank: event 5 gives a space, event 12 gives "12".
        if (HasNumberColumn())
            rows.numbers.push_back(entry.GetEvent() >= 8 ? CStr::FromUtf8(std::to_string(entry.GetEvent())) : CStr(u" "));
        rows.messages.push_back(entry.m_strText);
        ++nCount;
    }
    return rows;
}

void CInstLogView::PrintReport(std::int64_t nStart)
{
    const SReportRows rows = CollectReportRows(nStart);
    CInstLogReportWriter::Run(rows.dates, rows.times, rows.events, rows.numbers, rows.messages,
                              m_pOwner ? m_pOwner->GetStatusFileSpec() : CFileSpec(), m_pSettings->GetDest(),
                              m_pOwner ? m_pOwner->GetNameText() : CStr(), m_pOwner ? m_pOwner->GetInfo() : 0);
}

void CInstLogView::Layout()
{
    RecalcLayout();
}

void CInstLogView::RecalcLayout()
{
    // Without a list window there is nothing to place, and a minimized parent has no useful client
    // size to lay out in.
    if (!m_pList || !::IsWindow(m_pList->GetSafeHwnd()))
        return;
    if (CWnd* pParent = GetParent(); pParent && pParent->IsIconic())
        return;
    CRect client;
    GetClientRect(&client);
    const int h = LineHeight();
    const TEXTMETRIC& tm = GetHeavyDialogFontMetrics();
    const int w = static_cast<int>(tm.tmAveCharWidth);
    // The top row: the shown check boxes and the event-number field.
    std::vector<CWnd*> row;
    int nTotal = 0;
    for (int i = 0; i < 6; ++i)
        if (m_Offered[static_cast<std::size_t>(i)] != 0) {
            row.push_back(m_Checks[static_cast<std::size_t>(i)]);
            if (i == 5)
                row.push_back(m_pNumbers);
        }
    for (CWnd* pWnd : row) {
        CRect r;
        pWnd->GetWindowRect(&r);
        nTotal += r.Width();
    }
    // Counting at least two controls keeps the divisor below from being zero when the row holds
    // one or none.
    const int nCount = std::max<int>(static_cast<int>(row.size()), 2);
    // The width left after the controls and the two margins of 10 is shared among the gaps. For a
    // client width of 420 and three controls of 80, the gap is (420 - 240 - 20) / 2 = 80, so they
    // start at 10, 170 and 330 and end at 410. In a narrower window the gap stops at 0 and the row
    // may run past the edge.
    const int nGap = std::max(0, (client.Width() - nTotal - 20) / (nCount - 1));
    int x = 10;
    int nRowBottom = 20;
    for (CWnd* pWnd : row) {
        CRect r;
        pWnd->GetWindowRect(&r);
        pWnd->MoveWindow(x, 20, r.Width(), r.Height(), TRUE);
        x += r.Width() + nGap;
        nRowBottom = std::max<int>(nRowBottom, 20 + r.Height());
    }
    // The bottom row.
    const int y = client.Height() - 4 * h;
    // The comment field takes what the buttons (20 and 12 characters wide) and four spaces of 10
    // leave. With a client width of 500 and w = 7 that is 500 - 40 - 224 = 236; the Add button
    // starts at 256, the report button at 406 and ends at 490.
    const int nCommentWidth = std::max(0, client.Width() - 40 - 32 * w);
    m_pComment->MoveWindow(10, y, nCommentWidth, 2 * h, TRUE);
    m_pAdd->MoveWindow(20 + nCommentWidth, y, 20 * w, 2 * h, TRUE);
    m_pReport->MoveWindow(30 + nCommentWidth + 20 * w, y, 12 * w, 2 * h, TRUE);
    // The list fills the space between the rows, 20 away from both. With y = 336 and nRowBottom =
    // 44 it starts at 64 and is 252 high, ending at 316; a window too low for it gives height 0
    // instead of a negative one.
    m_pList->MoveWindow(10, nRowBottom + 20, std::max(0, client.Width() - 20), std::max(0, y - 20 - nRowBottom - 20),
                        TRUE);
}
