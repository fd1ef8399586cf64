#include "app/analyzer/AnalysisControllerFactory.h"

#include <utility>

CAnalysisControllerItem::~CAnalysisControllerItem() = default;

namespace {
AnalysisControllerFactory& Factory()
{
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
    return std::make_unique<CAnalysisControllerStandIn>(args.nKind);
}
