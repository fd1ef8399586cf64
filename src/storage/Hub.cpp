/*
 * Keeps the registrations of objects for keys and carries notifications and requests between the
 * objects that share a key. An access request is first put to the other holders, and only when
 * none refuses is the registration added or its kind changed. Called objects may register or
 * unregister during a walk, so the walk remembers a serial number instead of a position. The
 * registrations hold plain pointers that the walk dereferences, so an object must be removed
 * before it is destroyed.
 */
#include "storage/Hub.h"

#include <algorithm>

#include "storage/BaseRequest.h"
#include "storage/BaseZVI.h"

Hub::Hub() = default;

Hub::~Hub() = default;

Hub::SRegistration* Hub::Find(const CBaseZVI* object, const SEventSourceKey& key)
{
    for (SRegistration& registration : m_registrations) {
        if (registration.pObject == object && registration.key == key)
            return &registration;
    }
    return nullptr;
}

const Hub::SRegistration* Hub::Find(const CBaseZVI* object, const SEventSourceKey& key) const
{
    return const_cast<Hub*>(this)->Find(object, key);
}

template <class Visit>
void Hub::WalkHolders(const CBaseZVI* sender, const SEventSourceKey& keyIn, Visit visit)
{
    // The key may live in a registration that a called object removes.
    const SEventSourceKey key = keyIn;
    // Registrations made during the walk carry serials from `limit` on and
    // are not visited; the position is found again by serial after each call.
    const std::uint64_t limit = m_nextSerial;
    std::uint64_t after = 0;
    for (;;) {
        // The binary search needs ascending serials, which holds because registrations are
        // appended with growing numbers and erasing keeps their order. If the holder with serial 2
        // removes serial 3, the next search simply goes on to the first serial above 2.
        auto it = std::upper_bound(m_registrations.begin(), m_registrations.end(), after,
                                   [](std::uint64_t serial, const SRegistration& registration) {
                                       return serial < registration.serial;
                                   });
        if (it == m_registrations.end() || it->serial >= limit)
            return;
        // Saved before the call, since the visit may change the vector and leave the iterator
        // invalid.
        after = it->serial;
        // The sender is not called back, and passive holders neither hear notifications nor have a
        // say in requests.
        if (it->pObject == sender || it->nKind == ACCESS_PASSIVE || it->key != key)
            continue;
        if (!visit(*it->pObject, key))
            return;
    }
}

void Hub::NotifyHolders(CBaseZVI* sender, const SEventSourceKey& key, CBaseRequest& request)
{
    // A sender that is not registered for the key reaches nobody.
    if (Find(sender, key) == nullptr)
        return;
    WalkHolders(sender, key, [&request](CBaseZVI& holder, const SEventSourceKey& k) {
        holder.OnFileEvent(k, request);
        return true;
    });
}

int Hub::ForwardRequest(CBaseZVI* sender, const SEventSourceKey& key, CBaseRequest& request)
{
    // Here 0 means that no holder was asked, unlike the not-concerned result of a broadcast that
    // nobody answered.
    if (Find(sender, key) == nullptr)
        return 0;
    return BroadcastRequest(sender, key, request);
}

// One agreement outweighs any number of unconcerned holders, and a refusal outweighs both and ends
// the walk. Answers of not concerned, agree, refuse therefore give refuse, and holders after the
// refusing one are not asked.
int Hub::BroadcastRequest(CBaseZVI* sender, const SEventSourceKey& key, CBaseRequest& request)
{
    int result = CBaseZVI::ANSWER_NOT_CONCERNED;
    WalkHolders(sender, key, [&](CBaseZVI& holder, const SEventSourceKey& k) {
        const int answer = holder.RespondToRequest(k, request);
        if (answer == CBaseZVI::ANSWER_AGREE) {
            result = CBaseZVI::ANSWER_AGREE;
        } else if (answer == CBaseZVI::ANSWER_REFUSE) {
            result = CBaseZVI::ANSWER_REFUSE;
            return false;
        }
        return true;
    });
    return result;
}

SEventSourceKey Hub::SendRequest(CBaseZVI* object, LONG keyNumber, const CStr& keyName, LONG accessKind)
{
    if (accessKind == ACCESS_NONE || object == nullptr)
        return SEventSourceKey();
    SEventSourceKey key;
    InitEventSourceKey(key, keyNumber, keyName);
    CBaseRequest request(CBaseRequest::REQ_ACCESS, accessKind);
    // Uses the broadcast without the registration check, because the object may not hold the key
    // yet. Unconcerned holders do not block the access. On a refusal an empty key is returned and
    // a registration the object already has keeps its old kind.
    if (BroadcastRequest(object, key, request) == CBaseZVI::ANSWER_REFUSE)
        return SEventSourceKey();
    // Looked up only after the broadcast, as the holders called may have changed the
    // registrations. An existing entry keeps its serial, so its place in the walk order stays the
    // same and no duplicate arises.
    if (SRegistration* existing = Find(object, key)) {
        existing->nKind = accessKind;
    } else {
        SRegistration registration;
        registration.key = key;
        registration.nKind = accessKind;
        registration.pObject = object;
        registration.serial = m_nextSerial++;
        m_registrations.push_back(std::move(registration));
    }
    return key;
}

// Finds the key whichever object holds it, passive holders included; an empty key means that
// nobody does.
SEventSourceKey Hub::FindKey(LONG keyNumber, const CStr& keyName) const
{
    SEventSourceKey key;
    InitEventSourceKey(key, keyNumber, keyName);
    for (const SRegistration& registration : m_registrations) {
        if (registration.key == key)
            return key;
    }
    return SEventSourceKey();
}

void Hub::RemoveAll(const CBaseZVI* object)
{
    // Removal keeps the remaining entries in serial order, so it may happen while a walk is under
    // way.
    m_registrations.erase(std::remove_if(m_registrations.begin(), m_registrations.end(),
                                         [object](const SRegistration& r) { return r.pObject == object; }),
                          m_registrations.end());
}

void Hub::RemoveResponder(const CBaseZVI* object, const SEventSourceKey& keyIn)
{
    const SEventSourceKey key = keyIn;   // may refer to the registration itself
    m_registrations.erase(std::remove_if(m_registrations.begin(), m_registrations.end(),
                                         [&](const SRegistration& r) {
                                             return r.pObject == object && r.key == key;
                                         }),
                          m_registrations.end());
}

// Appends in order of registration without clearing what the vector already holds.
void Hub::GetKeys(const CBaseZVI* object, std::vector<SEventSourceKey>& keys) const
{
    for (const SRegistration& registration : m_registrations) {
        if (registration.pObject == object)
            keys.push_back(registration.key);
    }
}

// Changes the kind directly, without asking the other holders as SendRequest does.
bool Hub::SetKind(const CBaseZVI* object, const SEventSourceKey& key, LONG kind)
{
    SRegistration* registration = Find(object, key);
    if (registration == nullptr)
        return false;
    registration->nKind = kind;
    return true;
}

LONG Hub::GetKind(const CBaseZVI* object, const SEventSourceKey& key) const
{
    const SRegistration* registration = Find(object, key);
    return registration != nullptr ? registration->nKind : 0;
}

bool Hub::IsRegistered(const CBaseZVI* object, const SEventSourceKey& key) const
{
    return Find(object, key) != nullptr;
}
