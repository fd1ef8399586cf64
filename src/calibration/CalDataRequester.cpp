/*
 * Keeps a data request going for a running measurement: RequestData sets the mark that holds back
 * OnChannel, and OnRequestLost clears it.
 */
#include "calibration/CalDataRequester.h"

void CCalDataRequester::RequestData()
{
    CScrCommTransport* pChannel = GetChannel();
    if (pChannel != nullptr && pChannel->RequestData(0, 0, this))
        DataRequestedMark() = 1;
}

void CCalDataRequester::RequestDataIfNone()
{
    if (DataRequestedMark() == 0)
        RequestData();
}

void CCalDataRequester::OnChannel(int, WORD, WORD, WORD)
{
    if (IsMeasuring())
        RequestDataIfNone();
}

void CCalDataRequester::OnRequestLost(BYTE)
{
    // Cleared even when nothing is measuring.
    DataRequestedMark() = 0;
    if (IsMeasuring())
        RequestData();
}
