// The analysis windows of an analyzer unit: one analysis controller per
// window kind for the unit's initialisation.
#include <memory>

#include "analysis/editors/AnalysisController.h"
#include "app/analyzer/AnalysisWindows.h"
#include "instrument/InstConfigHalden.h"
#include "logs/InstLog.h"
#include "status/DiagDataHalvik.h"

std::unique_ptr<CAnalysisControllerItem> MakeAnalysisWindow(const SAnalysisControllerArgs& args)
{
    SAnalysisWizardContext context;
    // pInstrumentConfig is used only when pConfig is null.
    context.pConfig = args.pConfig ? args.pConfig : args.pInstrumentConfig;
    context.pSource = args.pStatus;
    context.pDevice = args.pDevice;
    context.pScript = args.pScript;
    context.pManual = args.pManual;
    context.pEventLog = args.pEventLog;
    context.pDiag = args.pDiag;
    context.pLiveLog = args.pLiveLog;
    context.nKind = args.nKind;
    return std::make_unique<CAnalysisWindowItem>(std::make_unique<CAnalysisController>(args.pWindowUnit, context));
}

CAnalysisWindowItem::CAnalysisWindowItem(std::unique_ptr<CAnalysisController> pController)
    : m_pController(std::move(pController))
{
}

// Defined here, where the controller's full type is known: the header only declares it, and
// unique_ptr cannot delete an incomplete type.
CAnalysisWindowItem::~CAnalysisWindowItem() = default;

int CAnalysisWindowItem::GetKind() const
{
    return m_pController->GetKind();
}

CAnalysisController* CAnalysisWindowItem::Find(const std::vector<std::unique_ptr<CAnalysisControllerItem>>& items,
                                               int nKind)
{
    for (const auto& pItem : items)
        if (auto* pWindow = dynamic_cast<CAnalysisWindowItem*>(pItem.get()); pWindow && pWindow->GetKind() == nKind)
            return pWindow->GetController();
    return nullptr;
}
