#pragma once
// The request hub: the registry through which the holders of a file or of one
// part of a file coordinate without knowing one another. Each holder
// registers for a key with an access kind; before it takes a file it asks the
// other holders; it can tell them of a change or ask them for their data.
//
// Access kinds: 1 ordinary hold, 2 passive (never notified nor asked), 3 read,
// 4 write (one writer per file), 5 write in the secured mode, 10 editable
// without an exclusive claim, 512 read-only without the directory cache.
//
// The hub is used on the user-interface thread only; responders are called
// synchronously inside the caller's request. A responder may register or
// remove registrations while it is called: the walk in progress skips the
// removed ones and does not call registrations made during it.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Event.h"
#include "core/Str.h"
#include "platform/Types.h"

class CBaseRequest;
class CBaseZVI;

class Hub {
public:
    enum : LONG {
        ACCESS_NONE = 0,
        ACCESS_HOLD = 1,
        ACCESS_PASSIVE = 2,
        ACCESS_READ = 3,
        ACCESS_WRITE = 4,
        ACCESS_WRITE_SECURED = 5,
        ACCESS_EDIT_SHARED = 10,
        ACCESS_READ_NO_CACHE = 512,
    };

    Hub();
    Hub(const Hub&) = delete;
    Hub& operator=(const Hub&) = delete;

    // Virtual operations in slot order.
    virtual ~Hub();
    // When `sender` is registered for `key`, calls OnFileEvent on every other
    // object registered for the key whose kind is not passive, in
    // registration order.
    virtual void NotifyHolders(CBaseZVI* sender, const SEventSourceKey& key, CBaseRequest& request);
    // 0 when `sender` is not registered for `key`; otherwise BroadcastRequest.
    virtual int ForwardRequest(CBaseZVI* sender, const SEventSourceKey& key, CBaseRequest& request);
    // Asks every other non-passive holder of `key`, in registration order.
    // The result starts at 2; an answer 1 makes it 1; an answer 0 makes it 0
    // and ends the round; other answers are ignored.
    virtual int BroadcastRequest(CBaseZVI* sender, const SEventSourceKey& key, CBaseRequest& request);

    // Asks the other holders of {keyNumber, keyName} whether `object` may hold
    // it with `accessKind` (a plain request, code 0, value the kind). Unless
    // one refuses, registers the object (or changes the kind of its
    // registration) and returns the key; otherwise, and for kind 0, returns
    // the empty key and registers nothing.
    SEventSourceKey SendRequest(CBaseZVI* object, LONG keyNumber, const CStr& keyName, LONG accessKind);

    // The key when some object is registered for it, else the empty key.
    SEventSourceKey FindKey(LONG keyNumber, const CStr& keyName) const;
    // Removes every registration of the object.
    void RemoveAll(const CBaseZVI* object);
    // Removes the object's registration for the key.
    void RemoveResponder(const CBaseZVI* object, const SEventSourceKey& key);
    // Appends the keys of all the object's registrations.
    void GetKeys(const CBaseZVI* object, std::vector<SEventSourceKey>& keys) const;
    // Changes the kind of a registration; false when there is none.
    bool SetKind(const CBaseZVI* object, const SEventSourceKey& key, LONG kind);
    // The kind of a registration, 0 when there is none.
    LONG GetKind(const CBaseZVI* object, const SEventSourceKey& key) const;
    bool IsRegistered(const CBaseZVI* object, const SEventSourceKey& key) const;

    // The reason of the last failed open (the file manager keeps it; the
    // file-backed objects read it through CFileZVI::GetContextState).
    LONG GetLastOpenError() const { return m_nLastOpenError; }
    void SetLastOpenError(LONG error) { m_nLastOpenError = error; }

    // Number of registrations (for diagnostics and tests).
    std::size_t GetRegistrationCount() const { return m_registrations.size(); }

    // Expires when the hub is destroyed: the objects that belong to it (and
    // may outlive it, as parts of a document closed after the program's file
    // manager) ask it before they touch the hub.
    std::weak_ptr<const void> GetLifetime() const { return m_pLifetime; }

protected:
    LONG m_nLastOpenError = 0;

private:
    struct SRegistration {
        SEventSourceKey key;
        LONG nKind = 0;
        CBaseZVI* pObject = nullptr;
        std::uint64_t serial = 0;   // registration order
    };

    SRegistration* Find(const CBaseZVI* object, const SEventSourceKey& key);
    const SRegistration* Find(const CBaseZVI* object, const SEventSourceKey& key) const;

    // Calls `visit` for every non-passive holder of `key` other than
    // `sender`, oldest first, until it returns false. Safe against changes
    // of the list made by the called objects.
    template <class Visit>
    void WalkHolders(const CBaseZVI* sender, const SEventSourceKey& key, Visit visit);

    std::shared_ptr<const int> m_pLifetime = std::make_shared<const int>(0);
    std::vector<SRegistration> m_registrations;   // registration order
    std::uint64_t m_nextSerial = 1;
};
