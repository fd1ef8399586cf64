/*
 * Neutral defaults for a hub participant: notifications are dropped, requests leave the hub's
 * verdict unchanged, and the open error is fetched from the hub each time.
 */
#include "storage/FileZVI.h"

#include "storage/Hub.h"

CFileZVI::~CFileZVI() = default;

void CFileZVI::OnFileEvent(const SEventSourceKey& key, CBaseRequest& request)
{
    (void)key;
    (void)request;
}

int CFileZVI::RespondToRequest(const SEventSourceKey& key, CBaseRequest& request)
{
    (void)key;
    (void)request;
    return ANSWER_NOT_CONCERNED;
}

LONG CFileZVI::GetContextState() const
{
    const Hub* hub = GetHub();
    return hub != nullptr ? hub->GetLastOpenError() : 0;
}
