#pragma once
// Evacuating and backfilling ports of a networked degas unit: the values the
// user enters, and what the evacuate/backfill wizard asks of the unit it runs
// on.
//
// NEvacBackfill::CCond (version 2, after the version byte; little-endian):
//   f64 evacuation rate, f64 unrestricted-evacuation threshold, f64 vacuum
//   level (the three evacuate values), f64 backfill target, then the gas name
//   (CStr record). Version 1 ends after the four values; its gas name is "N2".
//
// NEvacBackfill::CConfig: the evacuate flag (fixed when made), the
// conditions, and the questions the wizard's page asks: the selection flag
// of a port, the port count, the gas list, whether a port is withheld or
// busy. CEvacBackfillConfigKex answers them for a degas unit: six ports, no
// gas list, none withheld, busy as the unit configuration says.
//
// Plain C++; user-interface thread.
#include <array>
#include <istream>
#include <memory>
#include <ostream>
#include <vector>

#include "core/DataContainer.h"
#include "core/FormattedNumeric.h"
#include "core/Str.h"
#include "platform/Types.h"
#include "sample/DegasCondValues.h"

class CInstConfigKex;
class CDegasSystemInterfaceKex;

namespace NEvacBackfill {

// The backfill target, mmHg: 0 to 925, default 760.
TFormatter<double>& BackfillTargetFormatter();

class CCond : public CDataContainer {
public:
    static constexpr BYTE kVersion = 2;
    static constexpr const char16_t* kDefaultGas = u"N2";

    CCond();
    CCond(const CCond& other);
    CCond& operator=(const CCond& other);
    ~CCond() override;

    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }

    DQxEvacRate m_EvacRate;
    DQxUnresEvac m_UnresEvac;
    DVacLevelStd m_VacLevel;
    TFormattedNumeric<double> m_BackfillTarget;
    CStr m_GasName;
};

class CConfig {
public:
    CConfig(bool bEvacuate);
    virtual ~CConfig();
    CConfig(const CConfig&) = delete;
    CConfig& operator=(const CConfig&) = delete;

    // Port i's selection flag (nonzero: chosen).
    virtual WORD& GetSelectionFlag(int nPort) = 0;
    virtual int GetPortCount() const = 0;
    virtual bool HasGasList() const = 0;
    virtual std::vector<CStr> GetGasList() const = 0;
    // A withheld port has no check box on the page.
    virtual bool IsPortWithheld(int nPort) const = 0;
    virtual bool IsPortBusy(int nPort) const = 0;

    bool IsEvacuate() const { return m_bEvacuate != 0; }
    CCond& GetConditions() { return m_Cond; }
    const CCond& GetConditions() const { return m_Cond; }

private:
    const BYTE m_bEvacuate;
    CCond m_Cond;
};

// The wizard's stored record (version 1): the conditions' record, then a
// u16 selection flag per port of the configuration.
class CWizRecord : public CDataContainer {
public:
    explicit CWizRecord(CConfig& config) : m_Config(config) {}
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

private:
    CConfig& m_Config;
};

} // namespace NEvacBackfill

class CEvacBackfillConfigKex : public NEvacBackfill::CConfig {
public:
    CEvacBackfillConfigKex(bool bEvacuate, CDegasSystemInterfaceKex* pSystem, std::shared_ptr<CInstConfigKex> pConfig);
    ~CEvacBackfillConfigKex() override;

    WORD& GetSelectionFlag(int nPort) override;
    int GetPortCount() const override { return kPorts; }
    bool HasGasList() const override { return false; }
    std::vector<CStr> GetGasList() const override { return {}; }
    bool IsPortWithheld(int) const override { return false; }
    bool IsPortBusy(int nPort) const override;

    CDegasSystemInterfaceKex* GetSystem() const { return m_pSystem; }

private:
    static constexpr int kPorts = 6;
    CDegasSystemInterfaceKex* m_pSystem;
    std::shared_ptr<CInstConfigKex> m_pConfig;
    std::array<WORD, kPorts> m_Flags{};
    WORD m_Spare = 0;
};
