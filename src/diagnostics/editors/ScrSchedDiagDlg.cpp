/*
 * Edits a schedule of four entries through a single set of controls, so only one entry is on
 * screen at a time. The entry choice, the weekday and the month day are bound straight to the
 * schedule, and the files are edited in the shown entry itself. The prompt flag, the minutes and
 * the picker times are working values, copied out of an entry when it is shown and written back
 * when another entry is chosen or on OK. The list is rebuilt from the entry's files after each
 * change to them, and its row numbers serve as indexes into that vector.
 */
#include "diagnostics/editors/ScrSchedDiagDlg.h"

#include <algorithm>
#include <string>

#include "core/Logger.h"
#include "diagnostics/ScrScheduleDiagnosticData.h"
#include "platform/ui/TimeEditCtrl.h"
#include "scripts/ScrInstrumentKind.h"
#include "servicetest/ScrSample.h"
#include "servicetest/ScrSampleInfo.h"
#include "storage/FileManager.h"
#include "storage/FileSubsystem.h"
#include "ui/FileSelectCombo.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVListCtrlField.h"
#include "ui/ZVRadioField.h"

namespace {

// Null without a file subsystem; the file combo is then constructed with a null location.
CDataLocation* TemplateLocation()
{
    CFileSubsystem* pFiles = GetFileSubsystem();
    return pFiles != nullptr ? pFiles->GetScriptTemplatesLocation() : nullptr;
}

CStr DecimalText(int n)
{
    return CStr::FromUtf8(std::to_string(n));
}

} // namespace

CScrSchedDiagDlg::CScrSchedDiagDlg(CScrScheduleDiagnosticData* pSchedule)
    : CZVFormDialog(IDD, nullptr), m_pSchedule(pSchedule)
{
    // A stored entry that is none of the four shows the monthly one.
    if (m_pSchedule->m_eShownFreq < eMonthly || m_pSchedule->m_eShownFreq > eOnce)
        m_pSchedule->m_eShownFreq = eMonthly;
    // The radio field is bound to m_eShownFreq, so by the time its click handler runs the old
    // choice is gone. This copy remembers whose values the controls still hold.
    m_nPrevFreq = m_pSchedule->m_eShownFreq;
    m_bPrompt = ShownEntry().m_bPrompt;
    m_nPromptMinutes = ShownEntry().m_nPromptMinutes;

    m_pFreq = CZVRadioField::Create(IDC_MONTHLY, IDC_ONCE, &m_pSchedule->m_eShownFreq);
    AddField(m_pFreq);
    m_pFreq->AddHandler<EVT_CLICK>(this, &CScrSchedDiagDlg::OnFrequencyClicked, IDC_MONTHLY, IDC_ONCE);

    // The stored value is the offset from IDS_SUNDAY, 0 to 6: value 3 shows string 5267.
    m_pWeekday = new CZVComboBoxTypedField<WORD>(IDC_WEEKDAY, &m_pSchedule->m_nWeekday);
    for (WORD n = 0; n < 7; ++n)
        m_pWeekday->AddEntry(CStr(static_cast<UINT>(IDS_SUNDAY + n)), n);
    AddField(m_pWeekday);
    // The stored day counts from zero: "1" stores 0 and "31" stores 30.
    m_pMonthDay = new CZVComboBoxTypedField<WORD>(IDC_MONTHDAY, &m_pSchedule->m_nMonthDay);
    for (WORD n = 1; n <= 31; ++n)
        m_pMonthDay->AddEntry(DecimalText(n), static_cast<WORD>(n - 1));
    AddField(m_pMonthDay);
    m_pFreq->EnableWhenChecked(m_pWeekday, IDC_WEEKLY);
    m_pFreq->EnableWhenChecked(m_pMonthDay, IDC_MONTHLY);

    const CStr mask = GetScriptInstrumentKind(m_pSchedule->GetInstrumentKind()).GetScriptSampleFileMask();
    m_pFileCombo = new CFileSelectComboField(IDC_FILE, TemplateLocation(), &m_strFile, mask, false, CStr());
    AddField(m_pFileCombo);

    m_pAdd = new CZVButtonField(IDC_ADD);
    AddField(m_pAdd);
    m_pAdd->AddHandler<EVT_CLICK>(this, &CScrSchedDiagDlg::OnAdd, IDC_ADD);
    m_pRemove = new CZVButtonField(IDC_REMOVE);
    AddField(m_pRemove);
    m_pRemove->AddHandler<EVT_CLICK>(this, &CScrSchedDiagDlg::OnRemove, IDC_REMOVE);
    m_pClear = new CZVButtonField(IDC_CLEAR);
    AddField(m_pClear);
    m_pClear->AddHandler<EVT_CLICK>(this, &CScrSchedDiagDlg::OnClear, IDC_CLEAR);

    // Offers 15, 30, 45 and 60. The field is bound to the working copy, not to an entry, because
    // the same combo serves all four.
    m_pMinutes = new CZVComboBoxTypedField<WORD>(IDC_MINUTES, &m_nPromptMinutes);
    for (WORD n = 15; n <= 60; n = static_cast<WORD>(n + 15))
        m_pMinutes->AddEntry(DecimalText(n), n);
    AddField(m_pMinutes);
    m_pMinutes->AddHandler<EVT_SELCHANGE>(this, &CScrSchedDiagDlg::OnMinutesChanged, IDC_MINUTES);
    m_pPrompt = new CZVCheckField(IDC_PROMPT, &m_bPrompt);
    AddField(m_pPrompt);
    m_pPrompt->EnableWhenChecked(m_pMinutes);
    m_pPrompt->AddHandler<EVT_CLICK>(this, &CScrSchedDiagDlg::OnPromptClicked, IDC_PROMPT);

    m_pList = new CZVListCtrlField(IDC_LIST, false, nullptr);
    AddField(m_pList);
    m_pList->AddHandler<EVT_SELCHANGE>(this, &CScrSchedDiagDlg::OnListSelection, IDC_LIST);
}

// Defined here because the header only forward-declares CTimeEditCtrl, and unique_ptr needs the
// complete type to delete it.
CScrSchedDiagDlg::~CScrSchedDiagDlg() = default;

// The result depends on m_eShownFreq at the moment of the call: after a radio click it is already
// the new entry. Changes through the reference go straight into the schedule.
SSchedDiagEntry& CScrSchedDiagDlg::ShownEntry()
{
    return m_pSchedule->GetEntry(m_pSchedule->m_eShownFreq);
}

// Null when the placeholder is missing or the picker cannot be created, so users of m_pStart and
// m_pEnd test them first.
std::unique_ptr<CTimeEditCtrl> CScrSchedDiagDlg::CreatePicker(UINT nPlaceholder)
{
    CWnd* pPlaceholder = GetDlgItem(static_cast<int>(nPlaceholder));
    if (pPlaceholder == nullptr)
        return nullptr;
    // The place must be read before the placeholder is destroyed, and converted from screen to
    // client coordinates because a child window is positioned within its parent.
    CRect rect;
    pPlaceholder->GetWindowRect(&rect);
    ScreenToClient(&rect);
    // The picker takes the placeholder's id and its place in the tab order.
    pPlaceholder->DestroyWindow();
    auto pPicker = std::make_unique<CTimeEditCtrl>();
    if (!pPicker->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, this, nPlaceholder))
        return nullptr;
    pPicker->SetFormat(u"HH:mm:ss");
    return pPicker;
}

BOOL CScrSchedDiagDlg::OnInitDialog()
{
    const BOOL bResult = CZVFormDialog::OnInitDialog();
    // The pickers have to exist before LoadEntry, which skips a missing one and would leave its
    // time unset.
    m_pStart = CreatePicker(IDC_START);
    m_pEnd = CreatePicker(IDC_END);
    LoadEntry(ShownEntry());
    if ((m_pList->GetWindow() != nullptr)) {
        m_pList->SetExtendedStyle(m_pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        // The list's own width less its frame: its client area is laid out
        // only once the dialog shows.
        CRect outer;
        m_pList->GetWindowRect(&outer);
        // The columns share the width 3:1:1. An outer width of 506 gives 500, split into 300, 100
        // and 100; the minimum of 60 gives 36, 12 and 12.
        const int nWidth = std::max(outer.Width() - 6, 60);
        m_pList->CListCtrl::InsertColumn(0, CStr(static_cast<UINT>(IDS_DESCRIPTION)).GetString(), LVCFMT_LEFT,
                                         nWidth * 3 / 5);
        m_pList->CListCtrl::InsertColumn(1, CStr(static_cast<UINT>(IDS_OPTION_NUMBER)).GetString(), LVCFMT_CENTER,
                                         nWidth / 5);
        m_pList->CListCtrl::InsertColumn(2, CStr(static_cast<UINT>(IDS_OPTION_MARK)).GetString(), LVCFMT_CENTER,
                                         nWidth / 5);
    }
    FillList();
    SelectRow(0);
    m_pMinutes->Enable(m_bPrompt != 0);
    UpdateButtons();
    return bResult;
}

// The working copies are set first, since UpdateFromValue shows what the bound variables hold.
void CScrSchedDiagDlg::LoadEntry(const SSchedDiagEntry& entry)
{
    m_bPrompt = entry.m_bPrompt;
    m_nPromptMinutes = entry.m_nPromptMinutes;
    m_pPrompt->UpdateFromValue();
    m_pMinutes->UpdateFromValue();
    if (m_pStart)
        m_pStart->SetTime(entry.m_tStart);
    if (m_pEnd)
        m_pEnd->SetTime(entry.m_tEnd);
}

// A picker that yields no valid time leaves the entry's earlier time in place.
void CScrSchedDiagDlg::StoreTimes(SSchedDiagEntry& entry)
{
    std::int64_t t = 0;
    if (m_pStart && m_pStart->GetTime(t))
        entry.m_tStart = t;
    if (m_pEnd && m_pEnd->GetTime(t))
        entry.m_tEnd = t;
}

// ---- the list -----------------------------------------------------------------------------------

void CScrSchedDiagDlg::FillList()
{
    if (!(m_pList->GetWindow() != nullptr))
        return;
    // Emptying the list also drops the selection, so callers that want a certain row call
    // SelectRow afterwards.
    m_pList->DeleteAllItems();
    CFileManager* pManager = m_pSchedule->GetManager();
    const int nKind = m_pSchedule->GetInstrumentKind();
    int nRow = 0;
    for (const CFileSpec& file : ShownEntry().m_files) {
        // A row is inserted even when there is no description, so that row n remains file n.
        const CStr description = pManager != nullptr ? pManager->GetAttributeText(file, 4) : CStr();
        m_pList->InsertItem(nRow, description.GetString());
        // The test's option from its information part; nothing for a file
        // that cannot be read as a test.
        CScrSample test(nKind, pManager, file, CSampleBase::MODE_READ, false);
        if (test.IsValid() && test.GetScrSampleInfo() != nullptr) {
            const CScrSampleInfo& info = *test.GetScrSampleInfo();
            m_pList->SetItemText(nRow, 1, DecimalText(info.GetOptionNumber()).GetString());
            m_pList->SetItemText(nRow, 2, info.IsOptionSet() ? kCheckMark : u"");
        }
        ++nRow;
    }
    // The last row stands for the end of the list, where Add puts a test
    // while it is selected; it says so, so that it is not taken for a test
    // without a description.
    m_pList->InsertItem(nRow, CStr(static_cast<UINT>(IDS_END_OF_LIST)).GetString());
}

int CScrSchedDiagDlg::GetSelectedRow() const
{
    if (m_pList == nullptr || !::IsWindow(m_pList->GetSafeHwnd()))
        return 0;
    const int nRow = m_pList->GetNextItem(-1, LVNI_SELECTED);
    return nRow < 0 ? 0 : nRow;
}

// A row outside the list leaves nothing selected, which GetSelectedRow reports as row 0.
void CScrSchedDiagDlg::SelectRow(int nRow)
{
    if (!(m_pList->GetWindow() != nullptr))
        return;
    m_pList->ClearSelection(-1);
    if (nRow >= 0 && nRow < m_pList->GetItemCount()) {
        m_pList->SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_pList->EnsureVisible(nRow, FALSE);
    }
    UpdateButtons();
}

void CScrSchedDiagDlg::UpdateButtons()
{
    const int nFiles = static_cast<int>(ShownEntry().m_files.size());
    // With three files, rows 0 to 2 can be removed and row 3 is the end row. With no files, row 0
    // is the end row and the button is disabled.
    m_pRemove->Enable(GetSelectedRow() < nFiles);
    m_pClear->Enable(nFiles > 0);
}

int CScrSchedDiagDlg::OnListSelection(zEvent*)
{
    UpdateButtons();
    return 1;
}

// ---- the handlers -------------------------------------------------------------------------------

int CScrSchedDiagDlg::OnFrequencyClicked(zEvent*)
{
    if (m_pSchedule->m_eShownFreq == m_nPrevFreq)
        return 1;
    // The old entry must be stored before LoadEntry overwrites the working copies and pickers.
    // Going from weekly to daily, the values on screen are saved to weekly, then daily's are
    // shown.
    SSchedDiagEntry& previous = m_pSchedule->GetEntry(m_nPrevFreq);
    previous.m_bPrompt = m_bPrompt;
    previous.m_nPromptMinutes = m_nPromptMinutes;
    StoreTimes(previous);
    LoadEntry(ShownEntry());
    FillList();
    m_pMinutes->Enable(m_bPrompt != 0);
    UpdateButtons();
    // Updated last, so that the next switch stores into the entry now on screen.
    m_nPrevFreq = m_pSchedule->m_eShownFreq;
    return 1;
}

int CScrSchedDiagDlg::OnPromptClicked(zEvent*)
{
    if (m_pSchedule->m_eShownFreq < 4)
        ShownEntry().m_bPrompt = m_bPrompt;
    m_pMinutes->Enable(m_bPrompt != 0);
    return 1;
}

int CScrSchedDiagDlg::OnMinutesChanged(zEvent*)
{
    ShownEntry().m_nPromptMinutes = m_nPromptMinutes;
    return 1;
}

void CScrSchedDiagDlg::AddFile(const CFileSpec& file)
{
    if (file.IsEmpty())
        return;
    std::vector<CFileSpec>& files = ShownEntry().m_files;
    // The end row's index equals the file count, so adding there appends. With files A, B and row
    // 1 selected, adding C gives A, C, B and selects row 2; adding D next gives A, C, D, B, so
    // files keep the order in which they were added. A file already in the list is inserted again.
    const int nIndex = std::min(GetSelectedRow(), static_cast<int>(files.size()));
    files.insert(files.begin() + nIndex, file);
    FillList();
    // The same insertion point stays selected.
    SelectRow(nIndex + 1);
}

int CScrSchedDiagDlg::OnAdd(zEvent*)
{
    CFileSpec file;
    if (m_pFileCombo->GetSelectedFile(file, false))
        AddFile(file);
    return 1;
}

int CScrSchedDiagDlg::OnRemove(zEvent*)
{
    std::vector<CFileSpec>& files = ShownEntry().m_files;
    const int nRow = GetSelectedRow();
    // The end row has no file behind it, so nothing is erased for it.
    if (files.empty() || nRow >= static_cast<int>(files.size()))
        return 1;
    files.erase(files.begin() + nRow);
    FillList();
    // The file after the removed one moves up to this row and is selected, so repeated clicks
    // remove successive files. After the last file is removed, the end row is selected.
    SelectRow(nRow);
    return 1;
}

int CScrSchedDiagDlg::OnClear(zEvent*)
{
    std::vector<CFileSpec>& files = ShownEntry().m_files;
    // An empty entry returns before the question is asked.
    if (files.empty())
        return 1;
    if (LogAskYesNoDefaultNoId(IDS_CLEAR_QUESTION, this) != LOG_ANSWER_YES)
        return 1;
    files.clear();
    FillList();
    SelectRow(0);
    return 1;
}

bool CScrSchedDiagDlg::OnOKProcessing()
{
    if (!CZVFormDialog::OnOKProcessing())
        return false;
    // Only the shown entry needs storing here, as the others received their values when they were
    // switched away from. If the base class refuses OK, this is not reached.
    SSchedDiagEntry& entry = ShownEntry();
    StoreTimes(entry);
    // Clears the flags of all entries, including those that were not shown or changed.
    for (int i = 0; i < CScrScheduleDiagnosticData::kEntryCount; ++i)
        m_pSchedule->SetStarted(i, 0);
    entry.m_bPrompt = m_bPrompt;
    entry.m_nPromptMinutes = m_nPromptMinutes;
    return true;
}
