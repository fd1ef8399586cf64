#pragma once
// CRirOveSPCManager: the statistical process control of the analyzer, owned
// by the main frame from its post-creation set-up until the frame goes.
//
// So far it keeps only the folder its data lives in; the control charts and
// their files come with the process-control subsystem.
#include "core/Str.h"

class CRirOveSPCManager {
public:
    // The manager of the data in the folder (the program folder, or its
    // "status" folder in the secured mode).
    explicit CRirOveSPCManager(const CStr& dataFolder);
    virtual ~CRirOveSPCManager();
    CRirOveSPCManager(const CRirOveSPCManager&) = delete;
    CRirOveSPCManager& operator=(const CRirOveSPCManager&) = delete;

    const CStr& GetDataFolder() const { return m_strDataFolder; }

private:
    CStr m_strDataFolder;
};
