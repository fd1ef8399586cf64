#pragma once
// CBaseZVI: the base of every object that takes part in the request hub
// (file-backed data objects, container files, observers of editors and
// frames). It keeps the hub it belongs to; registrations are made through
// Hub::SendRequest and all of them are removed when the object is destroyed.
// An object may outlive its hub: from then on it has no hub.
#include <memory>

#include "core/Event.h"
#include "platform/Types.h"

class CBaseRequest;
class Hub;

class CBaseZVI {
public:
    // Answers of RespondToRequest.
    enum : int { ANSWER_REFUSE = 0, ANSWER_AGREE = 1, ANSWER_NOT_CONCERNED = 2 };

    explicit CBaseZVI(Hub* pHub);
    // A copy belongs to the same hub and holds no registrations.
    CBaseZVI(const CBaseZVI& other) : m_pHub(other.m_pHub), m_HubLifetime(other.m_HubLifetime) {}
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

    // The hub, null once it has been destroyed.
    Hub* GetHub() const { return m_HubLifetime.expired() ? nullptr : m_pHub; }

private:
    Hub* m_pHub;
    std::weak_ptr<const void> m_HubLifetime;
};
