/*
 * Runs a frame window around a data object: it holds the pages, the tab row, the button bar and
 * child frames, and keeps their layout, titles and Save state in step. CreateViews registers with
 * the hub and calls InitContents, which shows an entry, builds the bars and lays out the frame;
 * pages come in through AddView. m_Editors and m_ViewRects run in parallel, and m_nCurrentView
 * indexes both. Modified and error states are collected from pages and child frames, and error
 * notices climb to the parents. Destroying a page or child changes these lists, so code that
 * destroys them works on copies or re-checks its index.
 */
#include "ui/Container.h"

#include <algorithm>

#include "core/Format.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "core/SystemLog.h"
#include "platform/ui/App.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Shell.h"
#include "storage/CoordSubset.h"
#include "storage/FileManager.h"
#include "storage/FileSubsystem.h"
#include "storage/ReportDest.h"
#include "storage/SampleFiles.h"
#include "storage/SubsetFile.h"
#include "ui/DialogFont.h"
#include "ui/FrameServices.h"
#include "ui/SaveAsMessageBox.h"
#include "ui/TabPanel.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVComboBoxField.h"
#include "ui/ZVView.h"

namespace {

// Strings of the frame.
constexpr UINT IDS_BUTTON_OK = 4046;
constexpr UINT IDS_BUTTON_SAVE = 4047;
constexpr UINT IDS_BUTTON_SAVE_AS = 4048;
constexpr UINT IDS_BUTTON_CANCEL = 4049;
constexpr UINT IDS_BUTTON_CLOSE = 4050;
constexpr UINT IDS_ENTRY_FULL = 4051;
constexpr UINT IDS_ENTRY_BASIC = 4052;
constexpr UINT IDS_BUTTON_REPORT = 4064;
constexpr UINT IDS_DEFAULT_TITLE = 4190;
constexpr UINT IDS_MODEL_TITLE = 4501;
constexpr UINT IDS_BUTTON_AUDIT = 4825;
constexpr UINT IDS_READ_ONLY_PREFIX = 4857;
constexpr UINT IDS_UNTITLED = 5511;

// Data ids whose frames keep the default icon.
constexpr WORD kDegasConditionsId = 725;
constexpr WORD kAdsorptiveId = 320;

// The model identifiers of the two instrument-model groups that have icons
// of their own.
constexpr const char16_t* kModelGroup1[] = {u"Halden", u"Halvik"};
constexpr const char16_t* kModelGroup2[] = {u"Halden-TS", u"Halvik-TS"};

// An ampersand marks an access key on a button or menu but would show as itself in the selector's
// list, so "&Basic" is listed as "Basic".
CStr EntryTextWithoutAmpersands(const CStr& text)
{
    std::u16string out;
    for (char16_t ch : text.ToU16String())
        if (ch != u'&')
            out.push_back(ch);
    return CStr(out);
}

} // namespace

// ---- observers -----------------------------------------------------------------------------

CContainer::CObserver::~CObserver() = default;
// The empty defaults let an observer override just the notice it needs.
void CContainer::CObserver::OnContainerClosing(CContainer*) {}
void CContainer::CObserver::OnContainerSaved(CContainer*) {}

// ---- construction ------------------------------------------------------------------------------

CContainer::CContainer(CCoordSubset* pObject, bool bOwns)
    : m_pObject(pObject), m_bOwnsObject(bOwns), m_pParent(nullptr),
      m_Observer(pObject ? pObject->GetHub() : nullptr, this)
{
    m_nKind = KIND_TOP;
    CFileSubsystem* pFiles = GetFileSubsystem();
    // This is a first choice: CreateViews can still lower full mode to restricted. Without a file
    // subsystem the frame starts in full mode.
    m_nMode = pFiles && pFiles->IsRestrictUser() ? MODE_RESTRICTED : MODE_FULL;
}

CContainer::CContainer(CCoordSubset* pObject, CContainer* pParent, bool bOwns)
    : m_pObject(pObject), m_bOwnsObject(bOwns), m_pParent(pParent),
      m_Observer(pObject ? pObject->GetHub() : nullptr, this)
{
    m_nKind = KIND_CHILD_OBJECT;
    // Dialog mode gives a child frame OK and Cancel instead of Save and Close, and no view
    // selector.
    m_nMode = MODE_DIALOG;
}

CContainer::CContainer(CContainer* pParent)
    : m_pObject(nullptr), m_bOwnsObject(false), m_pParent(pParent),
      m_Observer(pParent && pParent->GetObject() ? pParent->GetObject()->GetHub() : nullptr, this)
{
    // A child made this way has no object of its own; it watches the hub of its parent's object,
    // if there is one.
    m_nKind = KIND_CHILD_EDITOR;
    m_nMode = MODE_DIALOG;
}

CContainer::~CContainer()
{
    // The loop runs over a copy because an observer may remove itself from the list while it is
    // being told.
    const std::vector<CObserver*> observers = m_Observers;
    for (CObserver* pObserver : observers)
        pObserver->OnContainerClosing(this);
    delete m_pTabPanel;
    m_pTabPanel = nullptr;
    // The hub asks the frame nothing more once its object starts to go.
    if (Hub* pHub = m_Observer.GetHub())
        pHub->RemoveAll(&m_Observer);
    CCoordSubset* pObject = m_pObject;
    // The member is cleared before the object can go, so anything that asks the frame during the
    // deletion finds no object.
    m_pObject = nullptr;
    if (m_bOwnsObject) {
        // With a shared handle the frame just drops its share, and other holders keep the object
        // alive. The plain pointer is deleted only when there is no handle, so the object is not
        // released twice.
        if (m_pOwningHandle)
            m_pOwningHandle.reset();
        else
            delete pObject;
    }
}

bool CContainer::Create(const CRect& rect)
{
    return CreateChild(rect);
}

// Ownership with a null handle makes the destructor delete the plain pointer, so pass the handle
// whenever the object is held by one.
void CContainer::TakeOwnership(bool bOwns, std::shared_ptr<CCoordSubset> pHandle)
{
    m_bOwnsObject = bOwns;
    m_pOwningHandle = std::move(pHandle);
}

CDataContainer* CContainer::GetDataObject()
{
    return m_pObject;
}

// ---- creating the contents ---------------------------------------------------------------------

bool CContainer::CreateViews()
{
    const bool bSecuredLog = IsOptionKeyOn(kOptionKeySecuredMode) && SystemLogIsEnabled() != 0;
    if (m_nKind == KIND_CHILD_EDITOR) {
        // An editor child works within its parent's file, so it registers the path of the parent's
        // object.
        if (m_pParent && m_pParent->GetObject())
            m_FileKey = m_Observer.Register(0, m_pParent->GetObject()->GetFileSpec().GetPath(), Hub::ACCESS_HOLD);
        if (!bSecuredLog)
            m_bAuditAllowed = false;
        return InitContents();
    }
    if (m_pObject)
        m_FileKey = m_Observer.Register(0, m_pObject->GetFileSpec().GetPath(), Hub::ACCESS_HOLD);
    // Full mode is kept for sample files; a top frame on anything else becomes restricted. This
    // has to come before InitContents, which picks the first entry and its number by the mode.
    if (m_nKind == KIND_TOP && m_nMode == MODE_FULL && !(m_pObject && GetSampleFiles().IsSample(*m_pObject)))
        m_nMode = MODE_RESTRICTED;
    if (!InitContents())
        return false;
    if (m_nKind == KIND_TOP && !bSecuredLog)
        m_bAuditAllowed = false;
    // A new file (not on disk yet) is dirty from the start.
    if (m_pObject && m_pObject->GetSubsetFile() && !m_pObject->GetFileSpec().Exists()) {
        if (m_nKind == KIND_TOP)
            SetModifiedAll(true);
        else if (m_pParent)
            m_pParent->SetModifiedAll(true);
    }
    if (m_nKind == KIND_TOP)
        UpdateVersionTitle();
    return true;
}

bool CContainer::InitContents()
{
    // The frame stays hidden while it is put together; ShowAndLayout shows it at its final size.
    ShowWindow(SW_HIDE);
    SetTitleText(CStr());
    // The places this class passes to CZVViewFrame::AddView are 0 for the tab row, 1 for the
    // current page and 2 for the button bar.
    m_Views.assign(3, nullptr);
    m_pSaveButton = m_pCloseButton = m_pAuditButton = m_pReportButton = nullptr;
    m_pViewSelector = nullptr;
    m_bReadOnly = false;
    m_bModified = false;
    m_nTabHeight = m_nMaxViewWidth = m_nMaxViewHeight = 0;
    // A dialog frame gets its bars alone here. Its pages are added later, and it is shown through
    // ShowAndLayout.
    if (m_nMode == MODE_DIALOG)
        return CreateBars();
    // Entry numbers depend on the mode. In full mode 0 is basic, 1 is full and 2 is the first
    // extra editor; restricted mode has no full entry, so its first extra editor is 1.
    // CanReportSample comes first because it also makes sure that m_pObject is not null.
    if (CanReportSample() && m_pObject->GetExtraEditorCount() >= 1)
        m_nSelectedEntry = m_nMode == MODE_RESTRICTED ? 1 : 2;
    else if (m_nMode == MODE_RESTRICTED)
        m_nSelectedEntry = 0;
    else {
        CFileSubsystem* pFiles = GetFileSubsystem();
        m_nSelectedEntry = pFiles && pFiles->GetUserType() == 1 ? 1 : 0;
    }
    // The entry is built without being shown, because the height of the button bar is not known
    // until CreateBars has run.
    if (!ShowEntry(m_nSelectedEntry, false))
        return false;
    if (!CreateBars())
        return false;
    ShowAndLayout();
    return true;
}

bool CContainer::CreateBars()
{
    TEXTMETRIC metrics{};
    {
        CClientDC dc(this);
        // The dialog font is selected just for measuring, and the old one goes back before the
        // device context is released.
        CFont* pOld = dc.SelectObject(GetDialogFont());
        dc.GetTextMetrics(&metrics);
        dc.SelectObject(pOld);
    }
    // The bar is two text lines high: a font height of 16 without external leading gives 32.
    m_nButtonBarHeight = 2 * (metrics.tmHeight + metrics.tmExternalLeading);
    CRect client;
    GetClientRect(&client);
    m_pButtonBar = new CZVView(this, CRect(0, client.bottom - m_nButtonBarHeight, client.right, client.bottom), 0);
    CZVViewFrame::AddView(m_pButtonBar, 2);
    if (!CreateStatusBar())
        return false;
    // Only top frames join the list of open frames, and OnDestroying takes them out again. Child
    // frames are kept in their parent's m_Children.
    if (m_nKind == KIND_TOP)
        GetFrameServices().AddOpenFrame(this);
    SetFrameIcon();
    CreateButtons();
    return true;
}

void CContainer::CreateButtons()
{
    CSize extent;
    CSize selectorExtent;
    {
        CClientDC dc(this);
        CFont* pOld = dc.SelectObject(GetDialogFont());
        // Sample strings set the sizes, so the buttons come out equal whatever their captions: an
        // extent of 64 by 16 gives buttons of 72 by 24.
        extent = dc.GetTextExtent(u"HHHHHHHH");
        selectorExtent = dc.GetTextExtent(u"HHHHHHHHHHHHHH");
        dc.SelectObject(pOld);
    }
    const CRect buttonRect(0, 0, extent.cx + 8, extent.cy + 8);
    auto makeButton = [&](UINT nId, UINT nStringId) {
        SZVFieldCreate create;
        create.pView = m_pButtonBar;
        create.rect = buttonRect;
        create.strText = CStr(nStringId);
        create.nID = nId;
        auto* pButton = new CZVButtonField(create);
        m_pButtonBar->AddLayoutField(pButton, CZVView::LAYOUT_SPREAD);
        pButton->AddHandler<EVT_CLICK>(this, &CContainer::OnButtonClick, nId);
        return pButton;
    };
    if (m_nMode == MODE_DIALOG) {
        // OK and Cancel reuse the ids of Save and Close, so OnButtonClick handles both kinds of
        // frame with the same cases.
        m_pSaveButton = makeButton(IDC_SAVE, IDS_BUTTON_OK);
        m_pCloseButton = makeButton(IDC_CLOSE, IDS_BUTTON_CANCEL);
    } else {
        m_pSaveButton = makeButton(IDC_SAVE, m_bSaveAsMode ? IDS_BUTTON_SAVE_AS : IDS_BUTTON_SAVE);
        // Save starts disabled, and the layout and the modified and error notices switch it on
        // later.
        m_pSaveButton->Disable();
        m_pCloseButton = makeButton(IDC_CLOSE, IDS_BUTTON_CLOSE);
        if (m_pObject && GetSampleFiles().IsSample(*m_pObject)) {
            // The 2 stands for the basic and full entries. The height of a combo box rectangle
            // includes its dropped list, so with one extra editor it makes room for 3 entries at
            // two text heights each.
            const int nEntries = m_pObject->GetExtraEditorCount() + 2;
            const CRect rect(0, 0, selectorExtent.cx * 3 / 2, selectorExtent.cy * 2 * nEntries);
            m_pViewSelector = new CZVComboBoxField(m_pButtonBar, rect, CZVComboBoxField::kDefaultStyle,
                                                   IDC_VIEW_SELECTOR);
            m_pViewSelector->SetAutoCommit(false);
            m_pButtonBar->AddLayoutField(m_pViewSelector, CZVView::LAYOUT_SPREAD);
            m_pViewSelector->AddHandler<EVT_SELCHANGE>(this, &CContainer::OnSelectorChange, IDC_VIEW_SELECTOR);
            // The entry shown before the bars existed is listed at once.
            FillSelector();
            if (!m_pObject->IsDefaultFile())
                m_pReportButton = makeButton(IDC_REPORT, IDS_BUTTON_REPORT);
        }
        // The audit button needs full mode, the secured option, a running system log and
        // m_bAuditAllowed, all at the moment the bar is built.
        if (m_nMode == MODE_FULL && IsOptionKeyOn(kOptionKeySecuredMode) && SystemLogIsEnabled() != 0 &&
            m_bAuditAllowed)
            m_pAuditButton = makeButton(IDC_AUDIT, IDS_BUTTON_AUDIT);
    }
    m_pButtonBar->AttachFields();
    m_pButtonBar->CreateTabField();
}

int CContainer::IconForModel(const CStr& strModel, int nDefault)
{
    for (const char16_t* pszModel : kModelGroup1)
        if (strModel.EqualsText(pszModel))
            return IDI_MODEL_GROUP_1;
    for (const char16_t* pszModel : kModelGroup2)
        if (strModel.EqualsText(pszModel))
            return IDI_MODEL_GROUP_2;
    return nDefault;
}

void CContainer::SetFrameIcon()
{
    // The icon set by the frame's kind stands unless the object's file names one of the listed
    // models.
    m_nIconId = m_nKind == KIND_TOP ? IDI_FILE_FRAME : IDI_CHILD_FRAME;
    if (m_pObject && m_pObject->GetCode() != kDegasConditionsId && m_pObject->GetCode() != kAdsorptiveId)
        if (CSubsetFile* pFile = m_pObject->GetSubsetFile())
            m_nIconId = IconForModel(pFile->GetAttribute(0), m_nIconId);
    if (HICON hIcon = ::LoadIcon(static_cast<UINT>(m_nIconId)))
        SetIcon(hIcon, TRUE);
}

// ---- the view selector -----------------------------------------------------------------------------

bool CContainer::CanReportSample()
{
    // A true answer implies that m_pObject is not null and is a sample, and callers use the
    // pointer on the strength of it.
    if (m_nMode == MODE_DIALOG || !m_pObject || !GetSampleFiles().IsSample(*m_pObject))
        return false;
    return !m_pObject->IsDefaultFile() && GetSampleFiles().CanReport(*m_pObject);
}

void CContainer::FillSelector()
{
    if (!m_pViewSelector)
        return;
    m_pViewSelector->ResetContent();
    // The counter follows the numbering that ShowEntry expects. It is stored as item data because
    // the position AddString returns need not equal the entry number. Leaving out the full entry
    // in restricted mode moves the extra editors down by one.
    int nIndex = 0;
    auto add = [&](const CStr& text) {
        const int nItem = m_pViewSelector->AddString(text);
        m_pViewSelector->SetItemData(nItem, nIndex);
        if (nIndex == m_nSelectedEntry)
            m_pViewSelector->SetSelection(nItem, true);
        ++nIndex;
    };
    add(EntryTextWithoutAmpersands(CStr(IDS_ENTRY_BASIC)));
    if (m_nMode != MODE_RESTRICTED)
        add(EntryTextWithoutAmpersands(CStr(IDS_ENTRY_FULL)));
    if (CanReportSample())
        for (int i = 0; i < m_pObject->GetExtraEditorCount(); ++i)
            add(m_pObject->GetExtraEditorName(i));
}

bool CContainer::ShowEntry(int nEntry, bool bShow)
{
    if (m_nMode == MODE_DIALOG) {
        if (bShow)
            ShowAndLayout();
        // A dialog frame has no entries, so its pages stay and the call counts as a success.
        return true;
    }
    if (!m_pObject)
        return false;
    m_nSelectedEntry = nEntry;
    CWaitCursor wait;
    // The modified state is read before the pages go, because part of it lives in them, and it is
    // set again on the new pages. Switching the entry thus neither loses nor invents a change.
    const bool bWasModified = IsModified();
    RemoveAllViews();
    bool bResult = false;
    // Numbers past the built-in entries are turned into an extra editor's index: entry 3 in full
    // mode opens extra editor 1, and entry 1 in restricted mode opens extra editor 0.
    if (nEntry == 0)
        bResult = m_pObject->SimpleEdit(this) != 0;
    else if (nEntry == 1 && m_nMode != MODE_RESTRICTED)
        bResult = m_pObject->Edit(this) != 0;
    else
        bResult = m_pObject->OpenExtraEditor(this, nEntry - (m_nMode == MODE_RESTRICTED ? 1 : 2)) != nullptr;
    if (bResult) {
        // The entry is shown before the frame is laid out: an extra
        // editor's frame takes its share of the main window.
        m_nShownEntry = nEntry;
        FillSelector();
        if (bShow)
            ShowAndLayout();
        SetModifiedAll(bWasModified);
        SetTitleText(CStr());
    }
    return bResult;
}

// Takes the same steps as ShowEntry for pages that a callback builds, but leaves m_nSelectedEntry
// and m_nShownEntry as they were.
bool CContainer::ShowViews(const std::function<bool()>& build)
{
    CWaitCursor wait;
    const bool bWasModified = IsModified();
    // The old pages are gone before build() runs, so the callback must not use pointers to them.
    RemoveAllViews();
    if (!build())
        return false;
    FillSelector();
    ShowAndLayout();
    SetModifiedAll(bWasModified);
    SetTitleText(CStr());
    return true;
}

void CContainer::PostTask(std::function<void()> task)
{
    m_Tasks.push_back(std::move(task));
    // One message serves a whole batch: a second task finds the size at 2 and posts nothing. The
    // handler empties the list, so the next task posted after that sends a message again.
    if (m_Tasks.size() == 1)
        PostMessage(WM_CONTAINER_TASK);
}

BOOL CContainer::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_CONTAINER_TASK)
        return CZVViewFrame::OnWndMsg(message, wParam, lParam, pResult);
    // A task may post further ones: they run on the next message.
    std::vector<std::function<void()>> tasks;
    // Swapping first keeps the loop's vector untouched when a task posts another one.
    tasks.swap(m_Tasks);
    for (const std::function<void()>& task : tasks)
        task();
    if (pResult != nullptr)
        *pResult = 0;
    return TRUE;
}

void CContainer::SelectEntry(int nIndex)
{
    m_nSelectedEntry = nIndex;
    FillSelector();
    // The entry is built again even when it is already the shown one, unlike a choice made in the
    // selector.
    ShowEntry(nIndex, true);
}

int CContainer::OnSelectorChange(zEvent*)
{
    if (!m_pViewSelector)
        return 0;
    const int nSel = m_pViewSelector->GetSelection();
    if (nSel < 0)
        return 1;
    const int nEntry = static_cast<int>(m_pViewSelector->GetItemData(nSel));
    // Choosing the shown entry again does nothing, so its pages and what was typed in them stay.
    if (nEntry != m_nShownEntry)
        ShowEntry(nEntry, true);
    return 1;
}

// ---- placement and layout ------------------------------------------------------------------------

void CContainer::ShowAndLayout()
{
    const int nWidth = m_nMaxViewWidth;
    const int nHeight = m_nMaxViewHeight + m_nTabHeight + m_nButtonBarHeight + m_nStatusHeight;
    CRect window;
    GetWindowRect(&window);
    CRect client;
    GetClientRect(&client);
    // The difference between window and client size is the space for borders and caption, which
    // the page area must not lose.
    const int nBorderX = window.Width() - client.Width();
    const int nBorderY = window.Height() - client.Height();
    // A page of 600 by 400 with a bar of 32, a status bar of 20, no tabs and borders of 8 by 30
    // gives a window of 612 by 486.
    CRect place(0, 0, nWidth + nBorderX + 4, nHeight + nBorderY + 4);
    if (m_nMode == MODE_DIALOG && m_pParent && ::IsWindow(m_pParent->GetSafeHwnd())) {
        CRect parent;
        m_pParent->GetWindowRect(&parent);
        if (CWnd* pHolder = m_pParent->GetParent())
            pHolder->ScreenToClient(&parent);
        // A child keeps its distance from the parent. If that would put it left of the holder, its
        // right edge goes 50 pixels past the parent's instead: a parent ending at 800 and a child
        // 300 wide give x = 550.
        int x = parent.left + m_ChildOffset.x;
        if (x < 0)
            x = parent.right - place.Width() + 50;
        place.OffsetRect(std::max(0, x), std::max(0, parent.top + m_ChildOffset.y));
    } else {
        CRect current = window;
        if (CWnd* pHolder = GetParent())
            pHolder->ScreenToClient(&current);
        place.OffsetRect(current.left, current.top);
        // From the first extra editor on, the page size is replaced by 80 percent of the holder's
        // client area, so 1000 by 700 gives 800 by 560.
        if (m_nShownEntry >= (m_nMode == MODE_RESTRICTED ? 1 : 2))
            if (CWnd* pHolder = GetParent()) {
                CRect area;
                pHolder->GetClientRect(&area);
                place.right = place.left + area.Width() * 8 / 10;
                place.bottom = place.top + area.Height() * 8 / 10;
            }
    }
    // A maximized frame keeps its size; the layout below then fits the contents to it.
    if (!IsZoomed()) {
        for (Editor* pEditor : m_Editors)
            if (::IsWindow(pEditor->GetSafeHwnd()))
                pEditor->MoveWindow(0, m_nTabHeight, m_nMaxViewWidth, m_nMaxViewHeight, FALSE);
        MoveWindow(place.left, place.top, place.Width(), place.Height(), TRUE);
        KeepInsideClientArea();
    }
    // The first page is current before the frame shows: showing activates
    // it, and the activation gives the keys to the current page, not to the
    // button bar (where Alt with a letter of the form would take a button).
    const bool bOpening = !IsWindowVisible();
    if (m_nCurrentView < 0 && !m_Editors.empty())
        SelectView(0, false);
    ShowWindow(SW_SHOW);
    GetClientRect(&client);
    Layout(client.Width(), client.Height());
    if (m_pTabPanel)
        m_pTabPanel->ShowWindow(SW_SHOW);
    if (m_pButtonBar)
        m_pButtonBar->ShowWindow(SW_SHOW);
    // A frame that opens has the keys in its page's first field, whichever
    // control the window system gave them to while the frame came up.
    CMDIFrameWnd* pMain = GetMDIFrame();
    const bool bActive = pMain != nullptr && pMain->MDIGetActive() == this;
    if (Editor* pEditor = GetCurrentEditor(); bOpening && bActive && pEditor != nullptr) {
        pEditor->SetActiveField(nullptr);
        pEditor->FocusActiveField();
    }
    // The Save button of a child frame is left alone here, since its OK does not depend on a
    // change.
    if (m_pSaveButton && m_nKind == KIND_TOP)
        m_pSaveButton->Enable(IsModified() && !AnyViewHasError());
    if (m_pReportButton)
        m_pReportButton->Enable(CanReportSample());
}

void CContainer::OnSizeChanged(UINT nType, int cx, int cy)
{
    // A minimized frame has no useful client size, so the page is hidden and the layout skipped.
    // Layout shows the page again once the frame gets a real size.
    if (nType == SIZE_MINIMIZED) {
        if (Editor* pEditor = GetCurrentEditor())
            pEditor->ShowWindow(SW_HIDE);
        return;
    }
    Layout(cx, cy);
}

void CContainer::Layout(int cx, int cy)
{
    if (m_pTabPanel && ::IsWindow(m_pTabPanel->GetSafeHwnd())) {
        m_pTabPanel->MoveWindow(0, 1, cx, m_nTabHeight, TRUE);
        // Half of the returned width becomes the left margin: 40 spare pixels shift the row 20 to
        // the right and centre it.
        const int nSpare = m_pTabPanel->FitTabs();
        if (nSpare > 1)
            m_pTabPanel->MoveWindow(nSpare / 2, 1, cx, m_nTabHeight, TRUE);
    }
    if (m_pButtonBar && ::IsWindow(m_pButtonBar->GetSafeHwnd())) {
        m_pButtonBar->MoveWindow(0, cy - m_nButtonBarHeight, cx, m_nButtonBarHeight, TRUE);
        m_pButtonBar->Layout();
    }
    if (CStatusBarCtrl* pBar = GetStatusBar(); pBar && ::IsWindow(pBar->GetSafeHwnd()))
        pBar->MoveWindow(0, cy - m_nButtonBarHeight - m_nStatusHeight, cx, m_nStatusHeight, TRUE);
    if (Editor* pEditor = GetCurrentEditor()) {
        // The page gets what the bars leave: a client height of 500 with a bar of 32, a status bar
        // of 20 and tabs of 24 leaves 424. A very small frame would give a negative height, hence
        // the limit at 0.
        const int nHeight = cy - m_nButtonBarHeight - m_nStatusHeight - m_nTabHeight;
        pEditor->MoveWindow(0, m_nTabHeight, cx, std::max(0, nHeight), TRUE);
        pEditor->ShowWindow(SW_SHOW);
    }
    // The title is fitted to the window's width, so a new size needs a new title.
    if (m_pObject)
        SetTitleText(CStr());
    Invalidate();
}

void CContainer::OnMoved(int x, int y)
{
    // Moves made while the frame is still hidden come from its placement and must not overwrite
    // the remembered offset.
    if (!IsWindowVisible())
        return;
    if (m_pParent && ::IsWindow(m_pParent->GetSafeHwnd())) {
        CRect parent;
        m_pParent->GetWindowRect(&parent);
        if (CWnd* pHolder = m_pParent->GetParent())
            pHolder->ScreenToClient(&parent);
        // ShowAndLayout places the child by this offset: a child at 130, 90 with its parent at
        // 100, 50 remembers 30, 40.
        m_ChildOffset = CPoint(x - parent.left, y - parent.top);
    }
    // Laying out the visible children again places them by their offsets, which makes them follow
    // this frame.
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (m_Children[i].pChild && m_Children[i].pChild->IsWindowVisible())
            ActivateChildFrame(static_cast<int>(i));
}

void CContainer::OnActivated(BOOL bActivate, CWnd*, CWnd*)
{
    if (!bActivate)
        return;
    // The keys go to the first of these that exists: the active view, the current page, the button
    // bar, the tab row.
    if (CZVFrameInterface* pView = GetView()) {
        // The frame's caption activation gave the view the keys already.
        GiveKeysTo(pView);
    } else if (Editor* pEditor = GetCurrentEditor()) {
        pEditor->FocusView();
    } else if (m_pButtonBar) {
        m_pButtonBar->FocusView();
    } else if (m_pTabPanel) {
        m_pTabPanel->FocusView();
    }
}

void CContainer::OnUnitsApplied()
{
    // A copy: an editor may change the frame's views.
    const std::vector<Editor*> editors = m_Editors;
    for (Editor* pEditor : editors)
        if (auto* pView = dynamic_cast<CZVIEditor*>(pEditor))
            pView->OnUnitsChanged();
    // Entries of extra editors are built anew after the change of units, while the built-in
    // entries make do with OnUnitsChanged on their pages.
    if (m_nMode != MODE_DIALOG && m_nShownEntry >= (m_nMode == MODE_RESTRICTED ? 1 : 2))
        ShowEntry(m_nShownEntry, true);
}

// ---- pages -------------------------------------------------------------------------------------------

void CContainer::AddView(Editor* pEditor)
{
    if (!pEditor)
        return;
    // A new page stays hidden until SelectView makes it the current one.
    pEditor->ShowWindow(SW_HIDE);
    // The tab row comes into being with the first page of the full entry. ShowEntry sets
    // m_nSelectedEntry before it builds pages, which is what this test relies on.
    if (m_nMode == MODE_FULL && m_nKind == KIND_TOP && m_nSelectedEntry == 1 && !m_pTabPanel) {
        m_pTabPanel = new CTabPanel(this, CRect());
        CZVViewFrame::AddView(m_pTabPanel, 0);
        m_pTabPanel->SetViewSelector([this](int nIndex) { SelectView(nIndex, true); });
    }
    if (m_pTabPanel) {
        m_pTabPanel->AddTab(pEditor);
        m_nTabHeight = m_pTabPanel->GetTabHeight() + 4;
    }
    CRect rect;
    pEditor->GetWindowRect(&rect);
    // The frame is sized to hold its largest page in each direction: pages of 500 by 400 and 600
    // by 300 give 600 by 400.
    m_nMaxViewWidth = std::max(m_nMaxViewWidth, static_cast<int>(rect.Width()));
    m_nMaxViewHeight = std::max(m_nMaxViewHeight, static_cast<int>(rect.Height()));
    m_Editors.push_back(pEditor);
    // The size at this moment is the page's natural one. It is kept because the page is later
    // stretched to the frame, and SelectView needs the original for the scroll range.
    m_ViewRects.push_back(rect);
    pEditor->CheckControlSizes();
}

int CContainer::TabIndexOf(Editor* pEditor) const
{
    const auto it = std::find(m_Editors.begin(), m_Editors.end(), pEditor);
    return it == m_Editors.end() ? -1 : static_cast<int>(it - m_Editors.begin());
}

Editor* CContainer::GetCurrentEditor() const
{
    // An index of -1 means that no page is current.
    if (m_nCurrentView < 0 || m_nCurrentView >= static_cast<int>(m_Editors.size()))
        return nullptr;
    return m_Editors[static_cast<size_t>(m_nCurrentView)];
}

void CContainer::OnEditorDestroyed(Editor* pEditor)
{
    for (size_t i = 0; i < m_Children.size();) {
        if (m_Children[i].pEditor == pEditor) {
            CContainer* pChild = m_Children[i].pChild;
            // The entry goes before the child's window is destroyed, because the child's
            // OnDestroying calls RemoveChildFrame on this list. The index is not advanced after an
            // erase, as the next entry has moved into its place.
            m_Children.erase(m_Children.begin() + static_cast<std::ptrdiff_t>(i));
            if (pChild && ::IsWindow(pChild->GetSafeHwnd()))
                pChild->DestroyWindow();
            continue;
        }
        ++i;
    }
    const int nIndex = TabIndexOf(pEditor);
    if (nIndex < 0)
        return;
    m_Editors.erase(m_Editors.begin() + nIndex);
    m_ViewRects.erase(m_ViewRects.begin() + nIndex);
    CZVViewFrame::RemoveView(pEditor);
    // Pages after the removed one move down, so the index has to follow: with page 3 current,
    // removing page 1 makes it 2.
    if (m_nCurrentView == nIndex)
        m_nCurrentView = -1;
    else if (m_nCurrentView > nIndex)
        --m_nCurrentView;
}

void CContainer::RemoveView(Editor* pEditor)
{
    const int nIndex = TabIndexOf(pEditor);
    if (nIndex < 0)
        return;
    // This is noted now because the removal resets or shifts m_nCurrentView.
    const bool bWasCurrent = nIndex == m_nCurrentView;
    // The tab is deleted while the page's index is still valid, before destroying the page takes
    // it out of the lists.
    if (m_pTabPanel && nIndex < m_pTabPanel->GetItemCount())
        m_pTabPanel->DeleteItem(nIndex);
    if (::IsWindow(pEditor->GetSafeHwnd()))
        pEditor->DestroyWindow();   // the editor leaves the lists as it goes
    else
        OnEditorDestroyed(pEditor);
    // The page that moved into the gap becomes current, or the new last one if the end was
    // removed: of pages 0 to 2, removing 2 selects 1.
    if (bWasCurrent && !m_Editors.empty())
        SelectView(std::min(nIndex, static_cast<int>(m_Editors.size()) - 1), false);
}

void CContainer::RemoveAllViews()
{
    const std::vector<SChildEntry> children = m_Children;
    // The list is emptied before the windows are destroyed, so a child that removes itself from it
    // meanwhile finds nothing to erase, and the loop runs on the copy.
    m_Children.clear();
    for (const SChildEntry& entry : children)
        if (entry.pChild && ::IsWindow(entry.pChild->GetSafeHwnd()))
            entry.pChild->DestroyWindow();
    // Pages take themselves out of m_Editors as they are destroyed, so this loop needs a copy too.
    const std::vector<Editor*> editors = m_Editors;
    for (Editor* pEditor : editors)
        if (::IsWindow(pEditor->GetSafeHwnd()))
            pEditor->DestroyWindow();
    m_Editors.clear();
    m_ViewRects.clear();
    m_nCurrentView = -1;
    if (m_Views.size() > 1)
        m_Views[1] = nullptr;
    if (m_pTabPanel) {
        CTabPanel* pPanel = m_pTabPanel;
        // The member is cleared before the deletion, so calls arriving during it do not reach a
        // panel that is half gone.
        m_pTabPanel = nullptr;
        delete pPanel;
    }
    m_nTabHeight = 0;
}

void CContainer::SelectView(int nIndex, bool bFocus)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_Editors.size()))
        return;
    if (nIndex != m_nCurrentView) {
        // Child frames belong to the page that opened them, so they are hidden with it here and
        // shown again below when it returns.
        if (Editor* pOld = GetCurrentEditor()) {
            pOld->ShowWindow(SW_HIDE);
            for (const SChildEntry& entry : m_Children)
                if (entry.pEditor == pOld && entry.pChild)
                    entry.pChild->ShowWindow(SW_HIDE);
            CZVViewFrame::RemoveView(pOld);
        }
        // The index is set before the tab row is touched: if SetCurSel leads back here, the
        // indexes already match and the switch is not repeated.
        m_nCurrentView = nIndex;
        Editor* pEditor = m_Editors[static_cast<size_t>(nIndex)];
        CZVViewFrame::AddView(pEditor, 1);
        SetActiveView(pEditor);
        if (m_nMode == MODE_DIALOG)
            SetWindowText(pEditor->GetWindowText());
        if (m_pTabPanel && m_pTabPanel->GetCurSel() != nIndex)
            m_pTabPanel->SetCurSel(nIndex);
        CRect client;
        GetClientRect(&client);
        const int nHeight = client.Height() - m_nButtonBarHeight - m_nStatusHeight - m_nTabHeight;
        pEditor->MoveWindow(0, m_nTabHeight, client.Width(), std::max(0, nHeight), TRUE);
        const CRect& initial = m_ViewRects[static_cast<size_t>(nIndex)];
        // The scroll range uses the page's natural size, so a page 600 wide can be scrolled in a
        // frame that is only 500 wide.
        pEditor->SetScrollSizes(MM_TEXT_VIEW, CSize(initial.Width(), initial.Height()));
        pEditor->ShowWindow(SW_SHOW);
        for (const SChildEntry& entry : m_Children)
            if (entry.pEditor == pEditor && entry.pChild)
                entry.pChild->ShowWindow(SW_SHOW);
        if (m_nKind != KIND_TOP && m_pCloseButton)
            m_pCloseButton->Enable(pEditor->HasSnapshot());
    }
    // This stands outside the switch, so selecting the page that is already current still gives it
    // the keys.
    if (bFocus)
        if (Editor* pEditor = GetCurrentEditor())
            pEditor->FocusActiveField();
}

void CContainer::SetViewTitle(Editor* pEditor)
{
    const int nIndex = TabIndexOf(pEditor);
    if (m_pTabPanel && nIndex >= 0)
        m_pTabPanel->SetTabText(nIndex, CStr(pEditor->GetWindowText()));
}

void CContainer::UpdateAllViews()
{
    SetTitleText(CStr());
    for (Editor* pEditor : m_Editors)
        pEditor->RefreshFromInterface();
    for (const SChildEntry& entry : m_Children)
        if (entry.pChild)
            entry.pChild->UpdateAllViews();
}

// ---- child frames ---------------------------------------------------------------------------------------

int CContainer::AddChildFrame(Editor* pOpeningEditor, CCoordSubset* pObject)
{
    // Without an object the child is an editor frame on the parent's object. With one, false
    // leaves the ownership elsewhere, so closing the child does not delete it.
    CContainer* pChild = pObject ? new CContainer(pObject, this, false) : new CContainer(this);
    if (!pChild->Create(CRect()))
        return -1;   // the child is gone with its window
    pChild->m_bShowEmptyTitle = false;
    m_Children.push_back({pChild, pOpeningEditor});
    // The index holds only while no earlier child is removed, since removal closes the gap in the
    // list.
    return static_cast<int>(m_Children.size()) - 1;
}

void CContainer::ShowChildFrame(int nIndex, int nShowCommand)
{
    CContainer* pChild = GetChildFrame(nIndex);
    if (!pChild)
        return;
    if (pChild->IsIconic()) {
        // A minimized child comes back maximized if this frame is maximized, and at its normal
        // size otherwise.
        if (CMDIFrameWnd* pMain = GetMDIFrame()) {
            if (IsZoomed())
                pMain->MDIMaximize(pChild);
            else
                pMain->MDIRestore(pChild);
        }
    }
    pChild->BringWindowToTop();
    pChild->ShowAndLayout();
    pChild->ShowWindow(nShowCommand);
}

int CContainer::FindChildFrame(UINT nTemplateId) const
{
    for (size_t i = 0; i < m_Children.size(); ++i) {
        const CContainer* pChild = m_Children[i].pChild;
        if (!pChild)
            continue;
        // A key of 0 means that none was set and must not match a template id of 0. Without a
        // matching key, the template ids of the child's pages decide.
        if (m_Children[i].nKey != 0 && m_Children[i].nKey == nTemplateId)
            return static_cast<int>(i);
        for (const Editor* pEditor : pChild->m_Editors)
            if (pEditor->CZVBaseView::GetTemplateId() == nTemplateId)
                return static_cast<int>(i);
    }
    return -1;
}

int CContainer::ShowOpenChildFrame(UINT nKey, bool bActivate)
{
    const int nOpen = FindChildFrame(nKey);
    // The answer -1 tells the caller that no such child is open, so that it can create one.
    if (nOpen < 0)
        return -1;
    ShowChildFrame(nOpen, SW_SHOW);
    if (bActivate)
        ActivateChildFrame(nOpen);
    return nOpen;
}

CContainer* CContainer::GetChildFrame(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_Children.size()))
        return nullptr;
    return m_Children[static_cast<size_t>(nIndex)].pChild;
}

void CContainer::ActivateChildFrame(int nIndex)
{
    if (CContainer* pChild = GetChildFrame(nIndex))
        pChild->ShowAndLayout();
}

void CContainer::RemoveChildFrame(CContainer* pChild)
{
    // This forgets the child without touching its window, since the child calls it while it is
    // being destroyed.
    std::erase_if(m_Children, [pChild](const SChildEntry& entry) { return entry.pChild == pChild; });
}

void CContainer::DestroyChildFrame(int nIndex)
{
    if (CContainer* pChild = GetChildFrame(nIndex); pChild && ::IsWindow(pChild->GetSafeHwnd()))
        pChild->DestroyWindow();
}

CContainer* CContainer::GetTopContainer()
{
    CContainer* pTop = this;
    while (pTop->m_pParent)
        pTop = pTop->m_pParent;
    return pTop;
}

CContainer* CContainer::FindChild(CContainer* pContainer)
{
    // The frame itself counts as found, but the search covers direct children and not theirs.
    if (pContainer == this)
        return this;
    for (const SChildEntry& entry : m_Children)
        if (entry.pChild == pContainer)
            return pContainer;
    return nullptr;
}

// ---- state ------------------------------------------------------------------------------------------------

bool CContainer::IsModified()
{
    // Read-only comes first: such a frame reports no change even if a page carries a mark.
    if (m_bReadOnly)
        return false;
    if (m_bModified)
        return true;
    for (Editor* pEditor : m_Editors)
        if (pEditor->IsModified())
            return true;
    for (const SChildEntry& entry : m_Children)
        if (entry.pChild && entry.pChild->IsModified())
            return true;
    return false;
}

void CContainer::SetModifiedAll(bool bModified)
{
    m_bModified = bModified;
    // A copy is walked because marking a page calls back into the frame, which might change its
    // list of pages.
    const std::vector<Editor*> editors = m_Editors;
    // Each page's mark as the page sets it: the frame (and a child frame's
    // parent) recomputes its Save button, so that changes a child frame
    // dropped no longer count in its parent. The pages' own reactions to a
    // user's change (their overrides) are not run: nothing was edited.
    for (Editor* pEditor : editors)
        pEditor->Editor::SetModified(bModified);
    for (const SChildEntry& entry : m_Children)
        if (entry.pChild)
            entry.pChild->SetModifiedAll(bModified);
    if (!m_pSaveButton)
        return;
    // An error outweighs a change, so a frame with a faulty field cannot be saved. Clearing the
    // mark disables Save in a top frame only; a child's OK stays usable.
    if (AnyViewHasError())
        m_pSaveButton->Disable();
    else if (bModified)
        m_pSaveButton->Enable(true);
    else if (m_nKind == KIND_TOP)
        m_pSaveButton->Disable();
}

bool CContainer::AnyViewHasError()
{
    for (Editor* pEditor : m_Editors)
        if (pEditor->AnyEnabledFieldHasError())
            return true;
    for (const SChildEntry& entry : m_Children)
        if (entry.pChild && entry.pChild->AnyViewHasError())
            return true;
    return false;
}

void CContainer::OnViewFieldError(Editor* pEditor)
{
    if (m_pSaveButton)
        m_pSaveButton->Disable();
    // Switching the entry would destroy the page with the faulty input, so the selector is blocked
    // until the error is cleared.
    if (m_pViewSelector)
        m_pViewSelector->Disable();
    if (m_pTabPanel) {
        // The parent is passed the same page but does not hold it, so the index there is -1 and no
        // tab gets marked.
        const int nIndex = TabIndexOf(pEditor);
        if (nIndex >= 0)
            m_pTabPanel->SetTabMark(nIndex, TRUE);
    }
    if (m_pParent)
        m_pParent->OnViewFieldError(pEditor);
}

void CContainer::UpdateSaveButton()
{
    if (AnyViewHasError()) {
        if (m_pSaveButton)
            m_pSaveButton->Disable();
        if (m_pViewSelector)
            m_pViewSelector->Disable();
        return;
    }
    if (m_pViewSelector)
        m_pViewSelector->Enable(true);
    // A child's OK is enabled as soon as no error remains, while a top frame also needs a change
    // to save.
    if (m_pSaveButton)
        m_pSaveButton->Enable(IsModified() || m_nKind != KIND_TOP);
}

void CContainer::OnViewFieldErrorCleared(Editor* pEditor)
{
    // All pages and child frames are looked at again, because clearing one field says nothing
    // about errors elsewhere.
    UpdateSaveButton();
    if (m_pTabPanel) {
        const int nIndex = TabIndexOf(pEditor);
        if (nIndex >= 0)
            m_pTabPanel->SetTabMark(nIndex, pEditor->AnyEnabledFieldHasError() ? TRUE : FALSE);
    }
    if (m_pParent)
        m_pParent->OnViewFieldErrorCleared(pEditor);
}

void CContainer::SetReadOnly(bool bReadOnly)
{
    // The request counts only with the secured option and the system log both on; otherwise the
    // frame is writable whatever was asked.
    m_bReadOnly = bReadOnly && IsOptionKeyOn(kOptionKeySecuredMode) && SystemLogIsEnabled() != 0;
    if (m_pSaveButton)
        m_pSaveButton->ShowWindow(m_bReadOnly ? SW_HIDE : SW_SHOW);
    if (m_pAuditButton) {
        const bool bAudit = !m_bReadOnly && SystemLogIsEnabled() != 0;
        m_pAuditButton->ShowWindow(bAudit ? SW_SHOW : SW_HIDE);
        m_pAuditButton->Enable(bAudit);
    }
    if (m_nKind != KIND_TOP || !::IsWindow(GetSafeHwnd()))
        return;
    const CStr strPrefix(IDS_READ_ONLY_PREFIX);
    std::u16string title = GetWindowText();
    const std::u16string& prefix = strPrefix.ToU16String();
    // The title is checked for the prefix first, so setting the same state twice neither doubles
    // it nor cuts into the title.
    const bool bHasPrefix = !prefix.empty() && title.starts_with(prefix);
    if (m_bReadOnly && !bHasPrefix)
        title = prefix + title;
    else if (!m_bReadOnly && bHasPrefix)
        title.erase(0, prefix.size());
    SetWindowText(title);
}

void CContainer::SetSaveAsMode(bool bSaveAsMode)
{
    m_bSaveAsMode = bSaveAsMode;
    if (bSaveAsMode) {
        const LONG nNumber = GetFileSubsystem() ? GetFileSubsystem()->NextUntitledNumber() : 1;
        // The title is set here directly because SetTitleText returns early for an empty text
        // while this mode is on.
        m_strTitle = MakeFormatFromId(IDS_UNTITLED) % nNumber;
        if (::IsWindow(GetSafeHwnd()))
            SetWindowText(m_strTitle.ToU16String());
    }
    // In dialog mode the same button reads OK and must keep that caption.
    if (m_pSaveButton && m_nMode != MODE_DIALOG)
        m_pSaveButton->SetWindowText(CStr(bSaveAsMode ? IDS_BUTTON_SAVE_AS : IDS_BUTTON_SAVE).ToU16String());
}

void CContainer::NotifySaved()
{
    // SendMessage returns after the message has been handled, so its receivers are done before the
    // event is raised. Without a window only the event goes out.
    if (::IsWindow(GetSafeHwnd()))
        SendMessage(WM_CONTAINER_SAVED, 0, 0);
    Raise(static_cast<CWnd*>(this), EVT_LIFECYCLE, WM_CONTAINER_SAVED);
}

void CContainer::AddObserver(CObserver* pObserver)
{
    // Null and repeated entries are ignored, so an observer added twice is still told once.
    if (pObserver && std::find(m_Observers.begin(), m_Observers.end(), pObserver) == m_Observers.end())
        m_Observers.push_back(pObserver);
}

void CContainer::RemoveObserver(CObserver* pObserver)
{
    std::erase(m_Observers, pObserver);
}

void CContainer::NotifyObserversSaved()
{
    // An observer may leave the list from inside its notice, hence the copy.
    const std::vector<CObserver*> observers = m_Observers;
    for (CObserver* pObserver : observers)
        pObserver->OnContainerSaved(this);
}

// ---- title ---------------------------------------------------------------------------------------------------

void CContainer::SetTitleText(const CStr& strText)
{
    CStr strTitle = strText;
    // An empty text asks for the title to be worked out from the object. That is done for top
    // frames only, and not in save-as mode, whose untitled name would be lost.
    if (strTitle.IsEmpty()) {
        if (m_nKind != KIND_TOP || m_bSaveAsMode)
            return;
        if (m_pObject && m_pObject->IsDefaultFile())
            strTitle = CStr(IDS_DEFAULT_TITLE);
        else if (m_pObject && IsOptionKeyOn(kOptionKeySecuredMode))
            strTitle = m_pObject->GetName();
    }
    if (strTitle.IsEmpty() && m_pObject) {
        CStr strSuffix;
        CFileManager* pManager = m_pObject->GetManager();
        if (m_nKind == KIND_TOP && pManager && pManager->IsModelCode(m_pObject->GetCode())) {
            CStr strModel;
            if (CSubsetFile* pFile = m_pObject->GetSubsetFile()) {
                // Attribute 8 is preferred for the model text, and attribute 0 fills in when it is
                // empty.
                strModel = pFile->GetAttribute(8);
                if (strModel.IsEmpty())
                    strModel = pFile->GetAttribute(0);
            }
            strSuffix = CStr(u" ");
            strSuffix.Append(CStr(IDS_MODEL_TITLE));
            strSuffix.Append(u" ");
            strSuffix.Append(strModel);
        }
        // Without a window there is nothing to measure in pixels, so the length is counted in
        // characters against a limit of 1048576, which a title will hardly reach.
        int nAvailable = 1 << 20;
        std::function<int(const CStr&)> measure = [](const CStr& text) { return text.GetLength(); };
        std::unique_ptr<CClientDC> pDC;
        if (::IsWindow(GetSafeHwnd())) {
            CRect window;
            GetWindowRect(&window);
            // The margin covers the borders and the caption's icon and buttons: a border of 1 and
            // a caption height of 23 give 2 + 44 + 38 = 84, so a window 600 wide leaves 516 for
            // the text.
            const int nMargin = 2 * ::GetSystemMetrics(SM_CXBORDER) + 4 * (::GetSystemMetrics(SM_CYCAPTION) / 2) + 38;
            nAvailable = window.Width() - nMargin;
            pDC = std::make_unique<CClientDC>(this);
            pDC->SelectObject(GetDialogFont());
            // The function refers to pDC, so FitTitle has to be called before this block ends.
            measure = [&pDC](const CStr& text) { return static_cast<int>(pDC->GetTextExtent(text.ToU16String()).cx); };
        }
        strTitle = FitTitle(m_pObject->GetFileSpec(), strSuffix, nAvailable, measure);
    }
    if (strTitle.IsEmpty() && !m_bShowEmptyTitle)
        return;
    // The title is stored without the read-only prefix, which is added just to what the window
    // shows.
    m_strTitle = strTitle;
    if (::IsWindow(GetSafeHwnd())) {
        CStr strShown = strTitle;
        if (m_bReadOnly && m_nKind == KIND_TOP) {
            strShown = CStr(IDS_READ_ONLY_PREFIX);
            strShown.Append(strTitle);
        }
        SetWindowText(strShown.ToU16String());
    }
}

void CContainer::UpdateVersionTitle()
{
    if (!IsOptionKeyOn(kOptionKeySecuredMode) || m_nKind == KIND_TOP || !m_pObject ||
        !GetSampleFiles().IsSample(*m_pObject))
        return;
    CStr strTitle = MakeFormat(CStr(u"%1% - Version %2%")) % m_pObject->GetName() % m_pObject->GetVersionNumber();
    const CStr strNote = GetSampleFiles().GetVersionNote(*m_pObject);
    if (!strNote.IsEmpty()) {
        strTitle.Append(u" - ");
        strTitle.Append(strNote);
    }
    SetTitleText(strTitle);
}

// ---- buttons ---------------------------------------------------------------------------------------------------

int CContainer::OnButtonClick(zEvent* pEvt)
{
    switch (pEvt->id) {
    case IDC_SAVE:
        Save(true);
        return 1;
    case IDC_CLOSE:
        // The close is posted, not sent, so the click handler has returned before the frame and
        // its button are destroyed.
        PostMessage(WM_CLOSE);
        return 1;
    case IDC_REPORT:
        if (m_pObject) {
            const CReportDest dest(0, CFileSpec(), 1, 1, 0, 1);
            GetSampleFiles().ReportSampleFile(m_pObject->GetFileSpec(), dest, false, false);
        }
        return 1;
    default:
        return 0;
    }
}

// ---- destruction -------------------------------------------------------------------------------------------------

void CContainer::OnDestroying()
{
    m_bDestroyed = true;
    // Pages and child frames go first, while the frame's other members are still in place for
    // whatever they call on their way out.
    RemoveAllViews();
    // This undoes the registration: a child leaves its parent's list, and a top frame leaves the
    // list of open frames that CreateBars put it in.
    if (m_pParent)
        m_pParent->RemoveChildFrame(this);
    else
        GetFrameServices().RemoveOpenFrame(this);
    // Just the pointers are cleared here. Methods that run later, such as SetModifiedAll, test
    // them for null and skip the controls.
    m_pButtonBar = nullptr;
    m_pSaveButton = m_pCloseButton = m_pAuditButton = m_pReportButton = nullptr;
    m_pViewSelector = nullptr;
}
