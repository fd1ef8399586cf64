#pragma once
// CWizConfMon binds a confirm-and-monitor wizard to its unit menu command
// and opens its CWizConfMonFrame. A wizard read back from the status file
// in the running phase opens its window as soon as the command is
// registered; otherwise the window stays closed at start.
#include <memory>

#include "ui/statemachine/InstrumentControllerBase.h"
#include "ui/statemachine/InstrumentSystemFrame.h"
#include "instrument/confmon/WizConfMon.h"

class CFileManager;
class CInstConfigBase;

class CWizConfMon : public CInstrumentControllerBase {
public:
    // Takes the type; the window record comes from the type's kind record.
    CWizConfMon(std::shared_ptr<CInstrumentWindowUnit> pUnit, std::shared_ptr<CInstConfigBase> pConfig,
                std::shared_ptr<CWizConfMonType> pType, CFileManager* pManager);
    ~CWizConfMon() override;

    // The wizard's exit when it is not idle (which closes the window).
    void OnCloseCommand(UINT nCommandId) override;
    // Opens the frame once; enters an idle wizard, refreshes a resumed one.
    CInstrumentSystemFrame* CreateFrame() override;
    // Enabled while the wizard is not idle or the kind is available; in the
    // secured mode exactly while a user is logged on and the audit log is on.
    void OnMenuSetup(UINT nCommandId) override;
    bool IsCommandEnabled();

    CWizConfMonWizard* GetWizard() const { return m_pWizard; }
    const std::shared_ptr<CWizConfMonType>& GetType() const { return m_pType; }

private:
    static const SInstrumentWindowInfo& WindowOf(const CWizConfMonType& type);

    std::shared_ptr<CInstConfigBase> m_pConfig;
    std::shared_ptr<CWizConfMonType> m_pType;
    // Owned by the base as its handler.
    CWizConfMonWizard* m_pWizard = nullptr;
};

class CWizConfMonFrame : public CInstrumentSystemFrame {
public:
    // A width or height of 0 takes the type's default for it.
    CWizConfMonFrame(CWizConfMon* pController, CWizConfMonWizard* pWizard, int nWidth, int nHeight);
    // Opens the window with the button row and the state-view host; false
    // when no window could be made (the frame is not deleted then).
    bool Open();

    int GetInitialHeight() override { return m_nHeight; }
    int GetInitialWidth() override { return m_nWidth; }

private:
    CWizConfMonWizard* m_pWizard;
    int m_nWidth;
    int m_nHeight;
};
