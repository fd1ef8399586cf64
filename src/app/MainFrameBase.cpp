// The main frame: creation, pictures and background, placement, the lists of
// open windows, closing. The dispatch of commands, messages and menu set-up
// is in MainFrameBaseDispatch.cpp; the user menu, the Window menu, the About
// box and the help pages in MainFrameMenus.cpp.
#include "app/MainFrameBase.h"

#include <clocale>
#include <ctime>
#include <set>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSessionManager>

#include "instrument/units/InitStartupType.h"
#include "core/DateTime.h"
#include "core/Defaults.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "core/SystemLog.h"
#include "logs/access/UsrLogon.h"
#include "platform/ui/App.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Shell.h"
#include "reportui/reportout/ReportFrame.h"
#include "storage/CoordSubset.h"
#include "storage/FileSubsystem.h"
#include "ui/Container.h"
#include "ui/ZVViewFrame.h"
#include "ui/WindowPlacementConv.h"

namespace {

// String ids.
constexpr UINT IDS_AUDIT_LOG_OPENED = 4890;
constexpr UINT IDS_AUDIT_LOG_CLOSED = 4891;
constexpr UINT IDS_NO_AUDIT_LOG = 4892;
constexpr UINT IDS_SECURED_TITLE_LOCKED = 4893;
constexpr UINT IDS_SECURED_USER_LOGGED_OFF = 4895;

// The picture files in the program's folder.
constexpr const char16_t* kBackgroundFile = u"Bkgnd.png";
constexpr const char16_t* kLogoFile = u"ZovCenterIcon.emf";
// The load result of a picture that could not be read.
constexpr LONG kPictureNotLoaded = 1;

bool g_bClosing = false;
// The main frames that exist.
std::set<const CMainFrameBase*>& LiveFrames()
{
    static std::set<const CMainFrameBase*> s_frames;
    return s_frames;
}

QColor ColourOf(COLORREF colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

QString QStringOf(const CStr& text)
{
    const std::u16string& s = text.ToU16String();
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

// ---- program-wide state ----------------------------------------------------------------

bool IsAppClosing()
{
    return g_bClosing;
}

void SetAppClosing()
{
    g_bClosing = true;
}

void ResetAppClosing()
{
    g_bClosing = false;
}

CWnd* GetMainWindow()
{
    return AfxGetMainWnd();
}

// ---- the Qt side of the frame -------------------------------------------------------------

struct CMainFrameBase::SPictures {
    QImage background;
    QImage logo;
    // The painted client area, kept until its size changes: a paint draws
    // it as it is, without a copy.
    CBitmap composed;
    int composedWidth = 0;
    int composedHeight = 0;
    QMetaObject::Connection sessionEnd;
};

// ---- construction -------------------------------------------------------------------------

CMainFrameBase::CMainFrameBase()
    : m_bForcedClose(0)
    , m_nForcedCloseMessage(0)
    , m_pPictures(std::make_unique<SPictures>())
    , m_nBackgroundLoad(kPictureNotLoaded)
    , m_nLogoLoad(kPictureNotLoaded)
    , m_PlacementWindow(this)
    , m_nReportKindMask(0)
    , m_pReportStartType(nullptr)
    , m_nReportStartValue(0)
    , m_pReportStartData(nullptr)
    , m_pReportStartHandler(nullptr)
    , m_nReportStartHandlerValue(0)
    , m_pAppMenu(nullptr)
    , m_bSaveAsRegistered(false)
{
    // Collation, case conversion and number conversion of the runtime
    // library follow the user's regional settings from now on.
    std::setlocale(LC_ALL, "");
    LiveFrames().insert(this);
}

CMainFrameBase::~CMainFrameBase()
{
    // (The view framework's two shared fonts live until the program ends.)
    if (IsOptionKeyOn(kOptionKeySecuredMode)) {
        if (SystemLogUserNameLength() > 0)
            SystemLogWrite(std::time(nullptr), CStr(IDS_SECURED_USER_LOGGED_OFF));
        SystemLogWrite(std::time(nullptr), CStr(IDS_AUDIT_LOG_CLOSED));
        SystemLogClose();
    }
    if (m_pPictures && m_pPictures->sessionEnd)
        QObject::disconnect(m_pPictures->sessionEnd);
    RemoveHandlersFromMenu();
    LiveFrames().erase(this);
}

bool CMainFrameBase::IsLiveFrame(const CMainFrameBase* pFrame)
{
    return LiveFrames().count(pFrame) != 0;
}

void CMainFrameBase::SavePlacement()
{
    m_Placement.Save();
}

void CMainFrameBase::ShowMainWindow(int nCmdShow)
{
    // (A stored placement was applied before; the window layer completes it
    // once the window system has given the window its frame.)
    ShowWindow(nCmdShow);
    UpdateWindow();
}

BOOL CMainFrameBase::PreCreateWindow(DWORD& style, DWORD& exStyle)
{
    if (!CMDIFrameWnd::PreCreateWindow(style, exStyle))
        return FALSE;
    // The client area scrolls when child windows lie outside it.
    style |= WS_HSCROLL | WS_VSCROLL;
    LoadPictures();
    return TRUE;
}

void CMainFrameBase::LoadPictures()
{
    const CStr folder = GetProgramFolderPath();
    CStr background = folder;
    background.Append(kBackgroundFile);
    CStr logo = folder;
    logo.Append(kLogoFile);
    // The picture kind is taken from the file's contents, whatever its
    // extension says.
    m_nBackgroundLoad = m_pPictures->background.load(QStringOf(background)) ? 0 : kPictureNotLoaded;
    m_nLogoLoad = m_pPictures->logo.load(QStringOf(logo)) ? 0 : kPictureNotLoaded;
    if (m_nLogoLoad == 0)
        m_pPictures->logo = m_pPictures->logo.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_pPictures->composed.DeleteObject();
    m_pPictures->composedWidth = 0;
    m_pPictures->composedHeight = 0;
}

int CMainFrameBase::OnCreate()
{
    if (CMDIFrameWnd::OnCreate() == -1)
        return -1;
    // Dates and times become texts from now on: the error log's lines carry
    // them.
    CDateTime::SetTextFormattingAvailable(true);
    // The end of the desktop session asks the frame as the system's query
    // would (WM_QUERYENDSESSION); a refusal cancels the end of the session.
    if (auto* pGui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const HWND hWnd = m_hWnd;
        m_pPictures->sessionEnd =
            QObject::connect(pGui, &QGuiApplication::commitDataRequest, pGui, [hWnd](QSessionManager& manager) {
                if (!::IsWindow(hWnd) || !manager.allowsInteraction())
                    return;
                if (::SendMessage(hWnd, WM_QUERYENDSESSION, 0, 0) == 0)
                    manager.cancel();
                manager.release();
            });
    }
    return 0;
}

// ---- post-create set-up ----------------------------------------------------------------------

bool CMainFrameBase::OnCreateSetup()
{
    // The placement: read, marked open and applied without showing the
    // window (the application shows it at the end of the start). Without a
    // stored place the window keeps its place, but the record is bound so
    // that the close stores it.
    if (CDefaults* pDefaults = GetDefaults(); pDefaults != nullptr && pDefaults->GetPrivateSettings() != nullptr) {
        m_Placement.Init(*pDefaults->GetPrivateSettings(), CStr(u"private"), CStr(u"MainWinPos"), true);
        m_Placement.SetOpen(true);
        m_Placement.Attach(&m_PlacementWindow, false);
    }

    if (IsOptionKeyOn(kOptionKeySecuredMode)) {
        SystemLogReset();
        CStr strName;
        if (CUsrLogon::NextLogFileName(CStr(), strName)) {
            SystemLogOpen(strName);
            SystemLogWrite(std::time(nullptr), CStr(IDS_AUDIT_LOG_OPENED));
        } else {
            // The program cannot run without its audit log: it closes and
            // says why.
            CloseWithMessage(IDS_NO_AUDIT_LOG);
        }
        const bool bLocked = CUsrLogon::IsAppLocked();
        SystemLogSetLockState(bLocked ? 1 : 0);
        if (bLocked) {
            CStr title(AfxGetApp() ? AfxGetApp()->m_pszAppName : std::u16string());
            title.Append(CStr(IDS_SECURED_TITLE_LOCKED));
            SetWindowText(title.ToU16String());
        }
    }

    LoadUserMenu();
    RegisterCommands();
    return true;
}

bool CMainFrameBase::NewMethod()
{
    return true;
}

void CMainFrameBase::OnFrameHook(int) {}

// ---- the application menu ---------------------------------------------------------------------

void CMainFrameBase::SetAppMenu(zMenu* pMenu)
{
    // The menu the frame loaded goes; the application's menu takes its place.
    SetMenu(nullptr);
    m_hMenuDefault.DestroyMenu();
    m_pAppMenu = pMenu;
    if (pMenu != nullptr && pMenu->GetHandle() != nullptr)
        SetMenu(CMenu::FromHandle(static_cast<HMENU>(pMenu->GetHandle())));
    DrawMenuBar();
}

void CMainFrameBase::RemoveHandlersFromMenu()
{
    if (m_pAppMenu != nullptr) {
        m_pAppMenu->RemoveMenuCommandHandlers(this);
        m_pAppMenu->RemoveMenuSetupHandlers(this);
    }
}

// ---- open files and report windows -------------------------------------------------------------

CZVViewFrame* CMainFrameBase::GetActiveContainer(WORD nDataId, bool bExact) const
{
    if (!::IsWindow(m_hWnd))
        return nullptr;
    CMDIChildWnd* pActive = MDIGetActive();
    if (pActive == nullptr)
        return nullptr;
    // The open file windows that hold the active child window, outermost
    // first.
    std::vector<CZVViewFrame*> chain;
    for (CZVViewFrame* pFrame : m_OpenContainers) {
        if (pFrame != nullptr && ::IsWindow(pFrame->m_hWnd) &&
            (static_cast<CWnd*>(pFrame) == pActive || pFrame->IsChild(pActive)))
            chain.push_back(pFrame);
    }
    if (chain.empty())
        return nullptr;
    auto contains = [](CZVViewFrame* pOuter, CZVViewFrame* pInner) { return pOuter->IsChild(pInner) != FALSE; };
    CZVViewFrame* pFound = chain.front();
    for (CZVViewFrame* pFrame : chain) {
        if (bExact ? contains(pFound, pFrame) : contains(pFrame, pFound))
            pFound = pFrame;
    }
    if (nDataId != 0) {
        auto* pObject = dynamic_cast<CCoordSubset*>(pFound->GetDataObject());
        if (pObject == nullptr || pObject->GetCode() != nDataId)
            return nullptr;
    }
    return pFound;
}

void CMainFrameBase::AddChildFrame(CZVViewFrame* pFrame)
{
    if (pFrame == nullptr)
        return;
    for (CZVViewFrame* p : m_OpenContainers) {
        if (p == pFrame)
            return;
    }
    m_OpenContainers.push_back(pFrame);
}

void CMainFrameBase::RemoveChildFrame(CZVViewFrame* pFrame)
{
    if (pFrame == nullptr)
        return;
    std::erase(m_OpenContainers, pFrame);
}

CZVViewFrame* CMainFrameBase::FindOpenFile(const CFileSpec& spec) const
{
    for (CZVViewFrame* pFrame : m_OpenContainers) {
        auto* pObject = pFrame != nullptr ? dynamic_cast<CCoordSubset*>(pFrame->GetDataObject()) : nullptr;
        if (pObject != nullptr && pObject->GetFileSpec().GetPath().ToU16String() == spec.GetPath().ToU16String())
            return pFrame;
    }
    return nullptr;
}

void CMainFrameBase::AddReportFrame(CWnd* pFrame)
{
    if (pFrame != nullptr)
        m_ReportFrames.push_back(pFrame);
}

void CMainFrameBase::RemoveReportFrame(CWnd* pFrame)
{
    std::erase(m_ReportFrames, pFrame);
}

namespace {

CMainFrameBase* ReportFrameListOf(CWnd* pMain)
{
    return dynamic_cast<CMainFrameBase*>(pMain != nullptr ? pMain : AfxGetMainWnd());
}

} // namespace

void CMainFrameBase::ListReportFrame(CWnd* pMain, CWnd* pFrame)
{
    if (CMainFrameBase* pFrameBase = ReportFrameListOf(pMain))
        pFrameBase->AddReportFrame(pFrame);
}

void CMainFrameBase::UnlistReportFrame(CWnd* pMain, CWnd* pFrame)
{
    if (CMainFrameBase* pFrameBase = ReportFrameListOf(pMain))
        pFrameBase->RemoveReportFrame(pFrame);
}

// ---- closing -----------------------------------------------------------------------------------------

void CMainFrameBase::CloseWithMessage(UINT nStringId)
{
    m_nForcedCloseMessage = static_cast<WORD>(nStringId);
    m_bForcedClose = 1;
    PostMessage(WM_CLOSE);
}

void CMainFrameBase::CloseWithoutQuestions()
{
    CContainer::SetClosingWithoutQuestions(true);
    m_nForcedCloseMessage = 0;
    m_bForcedClose = 2;
    PostMessage(WM_CLOSE);
}

bool CMainFrameBase::CloseContainer(CZVViewFrame* pFrame)
{
    if (pFrame == nullptr || !::IsWindow(pFrame->m_hWnd))
        return true;
    // The frame asks about its unsaved data when it is told to close; it
    // refuses by staying.
    const HWND hWnd = pFrame->m_hWnd;
    ::SendMessage(hWnd, WM_CLOSE, 0, 0);
    return !::IsWindow(hWnd);
}

bool CMainFrameBase::CloseAllContainers(int)
{
    bool bAllClosed = true;
    // The last opened first; a window that closes takes itself off the list.
    std::vector<CZVViewFrame*> frames = m_OpenContainers;
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        CZVViewFrame* pFrame = *it;
        if (std::find(m_OpenContainers.begin(), m_OpenContainers.end(), pFrame) == m_OpenContainers.end())
            continue;
        if (CloseContainer(pFrame)) {
            RemoveChildFrame(pFrame);
        } else {
            bAllClosed = false;
            pFrame->Activate();
        }
    }
    return bAllClosed;
}

bool CMainFrameBase::QueryUnitsClose()
{
    return ::QueryUnitsClose(0) != 0;
}

void CMainFrameBase::OnClose()
{
    // The place is kept now; a refused close keeps nothing more later.
    m_Placement.Detach(&m_PlacementWindow, true);
    const bool bForced = m_bForcedClose != 0;
    const bool bSilent = m_bForcedClose == 2;
    if (bForced && !bSilent)
        LogPostErrorId(m_nForcedCloseMessage);
    if (!CloseAllContainers(0) && !bForced)
        return;
    if (!bSilent && !QueryUnitsClose() && !bForced)
        return;

    SetAppClosing();
    if (CDefaults* pDefaults = GetDefaults())
        pDefaults->WriteINI();
    // (The user menu's command handler goes with the frame's handlers when
    // the window is destroyed.)
    CloseAllUnits();
    LogClose();
    CMDIFrameWnd::OnClose();
}

BOOL CMainFrameBase::OnQueryEndSession()
{
    // The session ends: open files with unsaved changes are asked (and
    // closed) first, then the instrument units.
    if (!CloseAllContainers(0))
        return FALSE;
    return QueryUnitsClose() ? TRUE : FALSE;
}

void CMainFrameBase::OnDestroy()
{
    if (m_Placement.IsBound())
        m_Placement.Detach(&m_PlacementWindow, true);
    RemoveHandlersFromMenu();
    CMDIFrameWnd::OnDestroy();
}

// ---- sizes and attributes -----------------------------------------------------------------------------

std::pair<int, int> CMainFrameBase::GetStatusBarSize() const
{
    RECT rect{};
    if (::IsWindow(m_hWnd))
        GetClientRect(&rect);
    return {static_cast<int>(rect.right - rect.left), kStatusBarHeight};
}

void CMainFrameBase::CacheFileAttributes(const CFileSpec& path, const CFAttrGroup& group)
{
    if (path.Exists())
        return;
    m_NewFileAttributes.emplace(path.GetPath().ToU16String(), group);
}

void CMainFrameBase::ForgetFileAttributes(const CFileSpec& path)
{
    m_NewFileAttributes.erase(path.GetPath().ToU16String());
}

CStr CMainFrameBase::GetCachedAttribute(const CFileSpec& path, short n) const
{
    const auto it = m_NewFileAttributes.find(path.GetPath().ToU16String());
    if (it == m_NewFileAttributes.end())
        return CStr();
    return it->second.GetText(n);
}

// ---- painting, sizing, timers ------------------------------------------------------------------------------

BOOL CMainFrameBase::OnEraseMDIClientBackground(CDC* pDC)
{
    CWnd* pClient = GetMDIClient();
    if (pDC == nullptr || pClient == nullptr)
        return FALSE;
    RECT rect{};
    pClient->GetClientRect(&rect);
    const int width = static_cast<int>(rect.right - rect.left);
    const int height = static_cast<int>(rect.bottom - rect.top);
    if (width <= 0 || height <= 0)
        return TRUE;

    SPictures& pictures = *m_pPictures;
    if (pictures.composedWidth != width || pictures.composedHeight != height ||
        pictures.composed.GetSafeHandle() == nullptr) {
        QImage composed(width, height, QImage::Format_RGB32);
        if (composed.isNull())
            return FALSE;
        if (m_nBackgroundLoad != 0 || pictures.background.isNull()) {
            composed.fill(ColourOf(GetSysColor(COLOR_3DDKSHADOW)));
        } else {
            QPainter painter(&composed);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRect(0, 0, width, height), pictures.background);
        }
        if (m_nLogoLoad == 0 && !pictures.logo.isNull()) {
            // A faint watermark: the logo unscaled in the middle, with a
            // constant opacity on top of its own alpha.
            QPainter painter(&composed);
            painter.setOpacity(kLogoOpacity / 255.0);
            const int left = width / 2 - pictures.logo.width() / 2;
            const int top = height / 2 - pictures.logo.height() / 2;
            painter.drawImage(QPoint(left, top), pictures.logo);
        }
        pictures.composedWidth = 0;
        pictures.composedHeight = 0;
        if (!pictures.composed.CreateBitmap(width, height, 1, 32, composed.constBits()))
            return FALSE;
        pictures.composedWidth = width;
        pictures.composedHeight = height;
    }

    CDC memory;
    memory.CreateCompatibleDC(pDC);
    CBitmap* pOld = memory.SelectObject(&pictures.composed);
    memory.SetBkMode(TRANSPARENT);
    pDC->BitBlt(0, 0, width, height, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(pOld);
    return TRUE;
}

void CMainFrameBase::OnSize(UINT nType, int cx, int cy)
{
    CMDIFrameWnd::OnSize(nType, cx, cy);
    // The stretched background and the centred logo follow the new size.
    Invalidate(TRUE);
    if (CWnd* pClient = GetMDIClient())
        pClient->Invalidate(TRUE);
}

void CMainFrameBase::OnTimer(UINT_PTR nId)
{
    if (nId == TIMER_SERVICE_MODE) {
        if (CDefaults* pDefaults = GetDefaults())
            pDefaults->CheckServiceMode();
    }
}

// ---- the placement's window side ------------------------------------------------------------------------

bool CMainFrameBase::CFramePlacementWindow::GetPlacement(SWindowPlacement& placement)
{
    // Only a shown window has a place worth keeping: a window still hidden
    // (during the start) or already gone would store where it was not seen.
    WINDOWPLACEMENT wp;
    if (m_pWnd == nullptr || !::IsWindow(m_pWnd->m_hWnd) || !m_pWnd->IsWindowVisible() ||
        !m_pWnd->GetWindowPlacement(&wp))
        return false;
    placement = FromWindowPlacement(wp);
    return true;
}

void CMainFrameBase::CFramePlacementWindow::SetPlacement(const SWindowPlacement& placement)
{
    if (m_pWnd == nullptr)
        return;
    WINDOWPLACEMENT wp = ToWindowPlacement(placement);
    m_pWnd->SetWindowPlacement(&wp);
}

void CMainFrameBase::CFramePlacementWindow::Show(int showCmd)
{
    if (m_pWnd != nullptr)
        m_pWnd->ShowWindow(showCmd);
}

void CMainFrameBase::CFramePlacementWindow::RepaintMainWindow()
{
    if (CWnd* pMain = AfxGetMainWnd(); pMain != nullptr && ::IsWindow(pMain->m_hWnd))
        pMain->Invalidate(TRUE);
}
