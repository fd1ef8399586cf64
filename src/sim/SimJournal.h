#pragma once
// What a simulated analyzer channel received and sent, for those who watch
// a demonstration unit's traffic (the tests). Nothing is kept unless a
// journal is given.
#include <vector>

#include "platform/Types.h"

struct SSimMessage {
    // The channel: 0 device operations, 1 script.
    int nChannel = 0;
    // True for what the analyzer sent.
    bool bReply = false;
    BYTE nId = 0;
    DWORD nSize = 0;
};

using SimJournal = std::vector<SSimMessage>;
