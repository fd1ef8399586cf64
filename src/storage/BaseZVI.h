#pragma once
// CBaseZVI: the base of every object that takes part in the request hub
// (file-backed data objects, container files, observers of editors and
// frames). It keeps the hub it belongs to; registrations are made through
// Hub::SendRequest and all of them are removed when the object is destroyed.
#include "core/Event.h"
#include "platform/Types.h"

class CBaseRequest;
class Hub;

class CBaseZVI {
public:
    // Answers of RespondToRequest.
    enum : int { ANSWER_REFUSE = 0, ANSWER_AGREE = 1, ANSWER_NOT_CONCERNED = 2 };

    explicit CBaseZVI(Hub* pHub) : m_pHub(pHub) {}
    // A copy belongs to the same hub and holds no registrations.
    CBaseZVI(const CBaseZVI& other) : m_pHub(other.m_pHub) {}
    // Assignment keeps this object's hub and registrations.
    CBaseZVI& operator=(const CBaseZVI&) { return *this; }

    // Virtual operations in slot order.
    // Removes every registration of the object from its hub.
    virtual ~CBaseZVI();
    // Told of a change that another holder of `key` announced.
    virtual void OnFileEvent(const SEventSourceKey& key, CBaseRequest& request) = 0;
    // Answers a request that another holder of `key` sent: 0 refuses, 1
    // agrees or has handled it, 2 is not concerned.
    virtual int RespondToRequest(const SEventSourceKey& key, CBaseRequest& request) = 0;

    Hub* GetHub() const { return m_pHub; }

private:
    Hub* m_pHub;
};
