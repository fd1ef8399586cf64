#pragma once
// CTornellChain: the prep stations that share one link, either up to ten
// stations on one serial port (configured in our registry file) or one
// station reached over TCP through an analyzer. The chain builds the link
// and the stations, gives each station a menu and three command ids
// (command base + 5 x address + 0, 1, 2), supervises the stations and
// rebuilds the link when they fall silent.
//
// Supervision:
//  1. It starts with the first alive report (an accepted identification or
//     a status record) and restarts its 40 s timer with every one.
//  2. Each 40 s without one rebuilds the link (every station identified
//     again, its ports kept); the fourth expiry in a row closes the status
//     windows and posts 11075 with the lost stations, and nothing more is
//     tried until the program starts again.
//  3. A chain without link is not supervised.
// The 40 s run on the instrument link's time scale (comm/CommTiming.h).
//
// Registry (serial chains): section "Zovanta\<model>\Tornell" of our
// registry file (or "Zovanta\WIN<model>\Tornell" when that one is not
// there), <model> the file manager's model text of code 300; key "Port"
// ("COM3": the number from the fourth character on, used only when the text
// is longer than three characters) and key "Devices" (the station count).
// No entry, port 0 or a count outside 1-10 gives no link (the stations of a
// count above 10 are made without channel).
//
// Unit files, in "hardware/" below the root data folder: "TornellUnit%d.TQ"
// with the station number + 1 for the station at address 0, and
// "TornellUnit%d-a.TQ" for the station at address a above 0; the ports'
// programs "1.DEG" to "6.DEG" (address 0) and "a-1.DEG" to "a-6.DEG". So
// the stations of one chain never share a file.
//
// User-interface thread only.
#include <memory>
#include <vector>

#include "core/FileSpec.h"
#include "core/Str.h"
#include "core/TimeOneShot.h"
#include "degas/prep/SimpleCom.h"
#include "platform/Types.h"

class CTornell;
class CTornellSample;

class CTornellChain : public CTimeOneShotEvH {
public:
    enum EKind : BYTE { KIND_SERIAL = 0, KIND_NETWORK = 1 };
    static constexpr int kMaxDevices = 10;
    static constexpr DWORD kSuperviseTime = 40000;
    static constexpr int kMaxRebuilds = 3;
    static constexpr UINT IDS_LOST = 11075;
    static constexpr UINT IDS_MENU = 11088;

    // Serial: reads the registry and makes the link.
    CTornellChain(UINT nCommandBase, const CStr& folder);
    // Networked: one station over TCP.
    CTornellChain(UINT nCommandBase, int nStationNumber, std::uint16_t nTcpPort, const CStr& address,
                  const CStr& folder);
    CTornellChain(const CTornellChain&) = delete;
    CTornellChain& operator=(const CTornellChain&) = delete;
    ~CTornellChain() override;

    void OnTimeOut() override;
    // A new empty sample record of the program's kind.
    virtual std::shared_ptr<CTornellSample> CreatePortSample() = 0;

    // Makes the stations (run by the factories right after construction).
    void Populate();
    void Supervise(bool bAlive);

    bool IsNetworked() const { return m_nKind == KIND_NETWORK; }
    UINT GetCommandBase() const { return m_nCommandBase; }
    int GetStationNumber() const { return m_nStationNumber; }
    int GetDeviceCount() const { return m_nDeviceCount; }
    std::uint16_t GetTcpPort() const { return m_nTcpPort; }
    const CStr& GetAddress() const { return m_Address; }
    CSimpleCom* GetLink() const { return m_pLink.get(); }
    const std::vector<std::shared_ptr<CTornell>>& GetUnits() const { return m_Units; }
    int GetMissCount() const { return m_nMisses; }
    bool IsSupervisionStopped() const { return m_bStopped; }
    bool IsSupervising() const { return m_Timer.IsRunning(); }

    // The unit file of a station.
    CFileSpec UnitFile(int nAddress) const;

    // The folder that holds "hardware/" (the program's folder unless set).
    static void SetRootFolder(const CStr& folder);
    static CStr GetRootFolder();
    // The registry values of the serial chain.
    static bool ReadRegistry(int& nComPort, int& nDevices);

private:
    void ReadSettings();
    void CreateLink();
    void CreateUnit(int nStationNumber, int nAddress, bool bWithMenu);

    BYTE m_nKind;
    std::uint16_t m_nTcpPort = 0;
    CStr m_Address;
    CStr m_Folder;
    UINT m_nCommandBase;
    void* m_pMenu = nullptr;
    bool m_bHasMenu = false;
    std::unique_ptr<CSimpleCom> m_pLink;
    std::vector<std::shared_ptr<CTornell>> m_Units;
    CTimeOneShot m_Timer;
    bool m_bStopped = false;
    int m_nMisses = 0;
    int m_nStationNumber = 0;
    int m_nDeviceCount = 0;
};

// The chain of the gas-adsorption program: its ports keep gas-adsorption
// sample records.
class CGasAdsTornellChain : public CTornellChain {
public:
    using CTornellChain::CTornellChain;
    std::shared_ptr<CTornellSample> CreatePortSample() override;
};

// The serial chain (the program makes one with command base 1500).
std::shared_ptr<CGasAdsTornellChain> CreateSerialTornellChain(UINT nCommandBase);
// An analyzer's chain: command base (unit - 1) x 100 + 4016, station number
// unit - 1, the prep-station port and the analyzer's address.
std::shared_ptr<CGasAdsTornellChain> CreateNetworkTornellChain(UINT nCommandBase, int nStationNumber,
                                                               std::uint16_t nTcpPort, const CStr& address);
