#pragma once
// CFileZVI: a file-backed data object, a hub participant that is also a data
// container and is stored as one record of a container file under the code
// GetCode returns. The base ignores notifications and is not concerned by any
// request; derived parts answer.
#include "core/DataContainer.h"
#include "storage/BaseZVI.h"

class CFileZVI : public CBaseZVI, public CDataContainer {
public:
    explicit CFileZVI(Hub* pHub) : CBaseZVI(pHub) {}
    CFileZVI(const CFileZVI& other) = default;
    CFileZVI& operator=(const CFileZVI& other) = default;
    ~CFileZVI() override;

    // Does nothing.
    void OnFileEvent(const SEventSourceKey& key, CBaseRequest& request) override;
    // Answers 2 (not concerned).
    int RespondToRequest(const SEventSourceKey& key, CBaseRequest& request) override;
    // The record code under which the object is stored (its data code).
    virtual WORD GetCode() const = 0;

    // The hub the object belongs to.
    Hub* GetContext() const { return GetHub(); }
    // The hub's last open error; 0 without a hub.
    LONG GetContextState() const;
};
