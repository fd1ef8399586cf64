/*
 * Ties a wizard to a menu command and to the one window that shows it. The constructor builds the
 * wizard, hands its ownership to the base as handler and keeps a plain pointer for its own calls.
 * CreateFrame makes the window when there is none, then starts an idle wizard or refreshes a
 * resumed one, while the menu and close commands go by the wizard's phase.
 */
#include "instrument/confmon/WizConfMonCtrl.h"

#include "core/OptionKeys.h"
#include "core/SystemLog.h"
#include "platform/ui/App.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Wnd.h"

namespace {

const SInstrumentWindowInfo kNoWindow{};

} // namespace

const SInstrumentWindowInfo& CWizConfMon::WindowOf(const CWizConfMonType& type)
{
    return type.GetKind().pWindow != nullptr ? *type.GetKind().pWindow : kNoWindow;
}

// The base is initialised before the members, so pType is still readable in WindowOf and is moved
// only afterwards. The body must therefore use m_pType and m_pConfig, since the parameters are
// empty by then.
CWizConfMon::CWizConfMon(std::shared_ptr<CInstrumentWindowUnit> pUnit, std::shared_ptr<CInstConfigBase> pConfig,
                         std::shared_ptr<CWizConfMonType> pType, CFileManager* pManager)
    : CInstrumentControllerBase(std::move(pUnit), WindowOf(*pType), false),
      m_pConfig(std::move(pConfig)),
      m_pType(std::move(pType))
{
    SetPlacementFlags(0);
    auto pWizard = std::make_unique<CWizConfMonWizard>(this, m_pType, m_pConfig, pManager);
    m_pWizard = pWizard.get();
    m_pHandler = std::move(pWizard);
    // The flag has to stand before RegisterCommand, which can open the window at once; CreateFrame
    // then already needs m_pWizard.
    if (m_pWizard->GetPhase() != CWizConfMonWizard::PHASE_IDLE)
        SetPlacementFlags(1);
    RegisterCommand();
}

CWizConfMon::~CWizConfMon()
{
    // The base, which owns the wizard as its handler, is destroyed after this body, so an open
    // frame lets go of it first.
    if (m_pFrame)
        m_pFrame->SetWizardView(nullptr);
}

void CWizConfMon::OnCloseCommand(UINT)
{
    if (m_pWizard->GetPhase() != CWizConfMonWizard::PHASE_IDLE)
        m_pWizard->OnExit();
}

CInstrumentSystemFrame* CWizConfMon::CreateFrame()
{
    if (!m_pFrame) {
        auto* pFrame = new CWizConfMonFrame(this, m_pWizard, m_pType->GetFrameWidth(), m_pType->GetFrameHeight());
        // A successful Open leaves m_pFrame set although nothing here assigns it. After a failure
        // the new frame is deleted only if it is not the one in m_pFrame.
        if (!pFrame->Open()) {
            if (m_pFrame == pFrame)
                m_pFrame = nullptr;
            else
                delete pFrame;
            return nullptr;
        }
    }
    if (m_pWizard->GetPhase() == CWizConfMonWizard::PHASE_IDLE)
        m_pWizard->OnEntry();
    else if (m_pWizard->IsResumed())
        m_pWizard->RefreshResumed();
    return m_pFrame;
}

bool CWizConfMon::IsCommandEnabled()
{
    if (IsOptionKeyOn(kOptionKeySecuredMode))
        return SystemLogUserNameLength() > 0 && SystemLogIsEnabled() != 0;
    return m_pWizard->GetPhase() != CWizConfMonWizard::PHASE_IDLE || m_pType->IsAvailable();
}

void CWizConfMon::OnMenuSetup(UINT nCommandId)
{
    if (CWnd* pMain = AfxGetMainWnd())
        if (CMenu* pMenu = pMain->GetMenu())
            pMenu->EnableMenuItem(nCommandId, MF_BYCOMMAND | (IsCommandEnabled() ? MF_ENABLED : MF_GRAYED));
}

// The qualified calls bypass a derived type's override, so a kind that answers 0 gets the base
// size and not its own 0 again.
CWizConfMonFrame::CWizConfMonFrame(CWizConfMon* pController, CWizConfMonWizard* pWizard, int nWidth, int nHeight)
    : CInstrumentSystemFrame(pController),
      m_pWizard(pWizard),
      m_nWidth(nWidth != 0 ? nWidth : pWizard->GetType().CWizConfMonType::GetFrameWidth()),
      m_nHeight(nHeight != 0 ? nHeight : pWizard->GetType().CWizConfMonType::GetFrameHeight())
{
}

bool CWizConfMonFrame::Open()
{
    if (!CreateChild(CRect(0, 0, 0, 0)))
        return false;
    CreateHandlerViews(m_pWizard);
    SetMinTrackSize(CRect(0, 0, m_nWidth, m_nHeight));
    return true;
}
