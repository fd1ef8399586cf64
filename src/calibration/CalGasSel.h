#pragma once
// CCalGasSel: the names of the gases on the analyzer's three gas inlets
// besides helium, part 1471 of the unit's configuration file
// "<serial>.cfg". The names (at most 6 characters) go to the unit
// configuration, which maps a gas name to its inlet valve, and to the
// manual-control source, whose schematic labels the inlets with them. The
// unit configuration dialog edits them (controls 111, 110 and 112 for names
// 1, 2 and 3); OK writes the part, Cancel restores the names.
//
// Record after the version byte: version 2 the three names as CStr records;
// version 1 three fields of 6 narrow characters.
//
// User-interface thread only.
#include <array>
#include <memory>

#include "core/Str.h"
#include "logs/InstConfigBase.h"
#include "storage/CoordSubset.h"

class CInstConfigHalden;
class CManualSrc;

class CCalGasSel : public CCoordSubset, public CInstConfigData {
public:
    static constexpr WORD kCode = 1471;
    static constexpr int kMaxLength = 6;
    static constexpr DWORD kEditFlags = 65568;
    static constexpr int kNames = 3;
    // The dialog's edit controls of names 1, 2 and 3.
    static constexpr std::array<int, kNames> kControls = {111, 110, 112};

    // Reads the part from the configuration file (opened for reading and
    // writing), writes it back, passes the names on and registers with the
    // configuration. The manual-control source may be null.
    CCalGasSel(std::shared_ptr<CInstConfigHalden> pConfig, CManualSrc* pManual, CFileManager* pManager = nullptr);
    ~CCalGasSel() override;

    const CStr& GetName(int nIndex) const { return m_Names[static_cast<std::size_t>(nIndex)]; }
    void SetName(int nIndex, const CStr& strName) { m_Names[static_cast<std::size_t>(nIndex)] = strName; }
    // The names to the configuration and the manual-control source.
    void Publish();
    bool IsValid() const { return m_bValid; }

    // The unit configuration dialog: the names are kept for a Cancel, and
    // the fields the calibration editors install at start-up
    // (SetConfigDialogHook) edit them in place.
    void OnConfigDialog(CZVFormDialog* pDialog) override;
    using ConfigDialogHook = void (*)(CCalGasSel& names, CZVFormDialog* pDialog);
    static void SetConfigDialogHook(ConfigDialogHook hook);
    // The name the dialog's field of inlet i edits.
    CStr* GetNameField(int nIndex) { return &m_Names[static_cast<std::size_t>(nIndex)]; }
    void OnConfigAccepted() override;
    void OnConfigCancelled() override;

    // ---- the part ----------------------------------------------------------------------
    WORD GetCode() const override { return kCode; }
    int RespondToRequest(const SEventSourceKey& key, CBaseRequest& request) override;
    BYTE GetCurrentVersion() const override { return 2; }
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    // The three names of a record of the version; false on a short or
    // damaged record.
    static bool ReadNames(std::istream& is, BYTE nVersion, std::array<CStr, kNames>& names);
    static bool WriteNames(std::ostream& os, const std::array<CStr, kNames>& names);

private:
    std::array<CStr, kNames> m_Names;
    CManualSrc* m_pManual;
    std::shared_ptr<CInstConfigHalden> m_pConfig;
    bool m_bValid = true;
};
