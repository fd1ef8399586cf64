#pragma once
// A physical layer's event handler that takes every received frame out of
// the ring (unless told to hold them) and counts the frames sent.
#include <vector>

#include "comm/CommPhysical.h"

class CFrameRecorder : public CCommPhysicalEvH {
public:
    explicit CFrameRecorder(CCommPhysical* pPhysical) : CCommPhysicalEvH(pPhysical) { RegisterWithPhysical(); }
    void OnFrameSent() override { ++nSent; }
    void OnFrameReceived() override
    {
        if (!bHold)
            Drain();
    }
    void OnPhysicalReconnected() override { ++nReconnects; }
    void Drain()
    {
        const BYTE* p = nullptr;
        std::size_t n = 0;
        while (GetPhysical()->GetReadFrame(p, n)) {
            frames.emplace_back(p, p + n);
            GetPhysical()->ReleaseReadFrame();
        }
    }
    std::vector<std::vector<BYTE>> frames;
    int nSent = 0;
    int nReconnects = 0;
    bool bHold = false;
};
