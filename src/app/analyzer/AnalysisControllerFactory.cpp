/*
 * Passes a request for a controller to the replaceable factory function when one is set, and to
 * MakeAnalysisWindow otherwise.
 */
#include "app/analyzer/AnalysisControllerFactory.h"

#include <utility>

#include "app/analyzer/AnalysisWindows.h"

CAnalysisControllerItem::~CAnalysisControllerItem() = default;

namespace {
AnalysisControllerFactory& Factory()
{
    // Built on first use, so it is ready even for a call made during static initialisation.
    static AnalysisControllerFactory factory;
    return factory;
}
} // namespace

void SetAnalysisControllerFactory(AnalysisControllerFactory factory)
{
    Factory() = std::move(factory);
}

std::unique_ptr<CAnalysisControllerItem> MakeAnalysisController(const SAnalysisControllerArgs& args)
{
    if (Factory())
        return Factory()(args);
    return MakeAnalysisWindow(args);
}
