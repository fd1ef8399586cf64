#pragma once
// CGasAdsTornellChain: the serial prep stations of the analyzer, one menu of
// commands from a first command id on.
//
// So far the chain keeps its first command id and holds no station; the
// stations, their menu and their windows come with the prep-station units.
#include <memory>

#include "platform/Types.h"

class CGasAdsTornellChain {
public:
    explicit CGasAdsTornellChain(UINT nFirstCommand);
    virtual ~CGasAdsTornellChain();
    CGasAdsTornellChain(const CGasAdsTornellChain&) = delete;
    CGasAdsTornellChain& operator=(const CGasAdsTornellChain&) = delete;

    UINT GetFirstCommand() const { return m_nFirstCommand; }
    int GetStationCount() const { return 0; }

private:
    UINT m_nFirstCommand;
};

// Creates the chain with its menu from the first command id on.
std::shared_ptr<CGasAdsTornellChain> CreateTornellChain(UINT nFirstCommand);
