#include "app/analyzer/AnalysisControllerFactory.h"
#include "core/Seams.h"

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

// This library's seam (core/Seams.h).
const CSeam kAnalysisControllerFactorySeam("Analysis windows", "app/analyzer", [] { return static_cast<bool>(Factory()); });
