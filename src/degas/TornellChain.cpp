/*
 * Builds the prep station chain as a shared object that holds just its first command id.
 */
#include "degas/TornellChain.h"

CGasAdsTornellChain::CGasAdsTornellChain(UINT nFirstCommand)
    : m_nFirstCommand(nFirstCommand)
{
}

CGasAdsTornellChain::~CGasAdsTornellChain() = default;

std::shared_ptr<CGasAdsTornellChain> CreateTornellChain(UINT nFirstCommand)
{
    return std::make_shared<CGasAdsTornellChain>(nFirstCommand);
}
