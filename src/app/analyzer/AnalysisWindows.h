#pragma once
// The analysis windows as a unit keeps them: one controller per window kind,
// made by MakeAnalysisWindow (MakeAnalysisController's own).
#include <memory>

#include "app/analyzer/AnalysisControllerFactory.h"

class CAnalysisController;

class CAnalysisWindowItem : public CAnalysisControllerItem {
public:
    explicit CAnalysisWindowItem(std::unique_ptr<CAnalysisController> pController);
    ~CAnalysisWindowItem() override;
    int GetKind() const override;
    CAnalysisController* GetController() const { return m_pController.get(); }

    // The window of the kind among a unit's controllers, or none.
    static CAnalysisController* Find(const std::vector<std::unique_ptr<CAnalysisControllerItem>>& items, int nKind);

private:
    std::unique_ptr<CAnalysisController> m_pController;
};

// The analysis window of the arguments' kind.
std::unique_ptr<CAnalysisControllerItem> MakeAnalysisWindow(const SAnalysisControllerArgs& args);
