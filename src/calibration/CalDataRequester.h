#pragma once
// The analyzer's data block that a calibration wizard follows while a
// measurement runs (volumes, port volumes): one request (0, 0) outstanding
// at a time, asked again when the channel reports news and none is
// outstanding, and again when a link reset lost it while the measurement
// still runs. The outstanding mark is the wizard's own, kept in its stored
// record.
//
// User-interface thread only.
#include "instrument/ScrCommTransport.h"
#include "platform/Types.h"

class CCalDataRequester : public CScrDataNotify {
public:
    explicit CCalDataRequester(CScrCommTransport* pChannel) : CScrDataNotify(pChannel) {}

    void OnChannel(int nIndex, WORD v0, WORD v1, WORD v2) override;
    void OnRequestLost(BYTE nMessage) override;

protected:
    // Asks the channel for the block; marks it outstanding when the channel
    // took the request.
    void RequestData();
    // Asks only when no request is outstanding.
    void RequestDataIfNone();
    // The wizard's outstanding mark (0 or 1).
    virtual BYTE& DataRequestedMark() = 0;
    // Whether the wizard's measurement is running.
    virtual bool IsMeasuring() const = 0;
};
