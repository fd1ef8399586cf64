#include "app/PrepStationLinks.h"

#include "app/analyzer/InstrumentSystemHalden.h"
#include "degas/prep/TornellChain.h"

namespace {

// An analyzer unit's prep station: the chain lives as long as the unit
// keeps the link.
class CPrepStationChainLink : public CPrepStationLink {
public:
    explicit CPrepStationChainLink(std::shared_ptr<CGasAdsTornellChain> pChain) : m_pChain(std::move(pChain)) {}
    CGasAdsTornellChain* GetChain() const { return m_pChain.get(); }

private:
    std::shared_ptr<CGasAdsTornellChain> m_pChain;
};

} // namespace

void InstallPrepStationLinkFactory()
{
    SetPrepStationLinkFactory([](const SPrepStationLinkArgs& args) -> std::shared_ptr<CPrepStationLink> {
        return std::make_shared<CPrepStationChainLink>(CreateNetworkTornellChain(
            static_cast<UINT>(args.nCommandBase), args.nIndex, args.nPort, args.strAddress));
    });
}
