#pragma once
// The configuration of one analyzer unit: the unit's section "Unit %d", its
// menu commands from 4000 + (unit - 1) x 100, the gases on its three
// selectable inlets, its instrument-initialized flag (set once the
// post-start-up initialisation has run; the analysis and calibration
// windows wait for it), its calibration file "cal<serial>.dat" in the unit
// folder, its configuration dialog and its one script condition (0: the
// unit is initialized).
//
// Beside it: the analyzer's message-text expansion. A message string's
// bracketed tokens are replaced, left to right, by the values the analyzer
// sent:
//   "[SEC]..."  value + 0.5 truncated towards zero, at least 1, as "%i";
//   "[<d>..."   the run of digits after the bracket is the number of
//               decimals of the value in fixed notation;
//   otherwise the exact token (case counts) from the table below: a value
//   in the user's display unit written in its class's edit format, or the
//   text of the class's active unit (no value consumed).
//     "[PR0]".."[PR5]" pressures with 0..5 decimals, "[VA1]" "[VA4]"
//     quantities adsorbed, "[PR-U]" "[VA-U]" "[Po]" unit texts.
// A token runs from "[" to the next "]" inclusive, or to the end of the
// text. A token without a rule, or a value token with no value left, stays
// as written.
//
// The script descriptors live in a later library; it hands this one the
// means to register condition names (SetHaldenConditionRegistrar), and the
// dialog library hands in the dialog (SetHaldenConfigDialog), both at
// start-up.
#include <memory>

#include "analysiscond/AnalysisCondValues.h"
#include "core/FileSpec.h"
#include "core/FormattedNumeric.h"
#include "core/Str.h"
#include "logs/InstConfigBase.h"
#include "platform/Types.h"

class CCalInfo;

// Pressures of the analyzer's messages, mmHg, 0 to 1000, default 0, with 1,
// 3 and 5 decimals (edit widths 6, 8 and 10).
HALDEN_FORMATTED_VALUE_CLASS(DPressure1, double);
HALDEN_FORMATTED_VALUE_CLASS(DPressure3, double);
HALDEN_FORMATTED_VALUE_CLASS(DPressure5, double);
// Quantity adsorbed, cm³/g STP, 0 to 1000, default 0, 1 decimal (edit width 6).
HALDEN_FORMATTED_VALUE_CLASS(DVolAds1, double);
// Saturation pressure, mmHg, 0.1 to 999999, default 760, 3 decimals (edit width 10).
HALDEN_FORMATTED_VALUE_CLASS(DPoPressure, double);

class CInstConfigHalden : public CInstConfigBase {
public:
    // Message strings.
    static constexpr UINT IDS_CONFIG_TITLE = 5046;       // %1% display name
    static constexpr UINT IDS_INITIALIZED_COND = 13357;  // name of condition 0
    // The configuration dialog's template and its fields.
    static constexpr UINT IDD_CONFIG = 14006;
    static constexpr int IDC_SERIAL = 101;
    static constexpr int IDC_IDENTITY = 102;
    static constexpr int IDC_FIRMWARE = 103;
    static constexpr int IDC_PROGRAM = 104;
    // The option key that hides the unit's calibration values.
    static constexpr int kHideUnitValuesOptionKey = 17;
    // Inlet numbers.
    static constexpr BYTE kHeliumInlet = 7;
    static constexpr BYTE kFirstGasInlet = 8;
    static constexpr BYTE kSecondGasInlet = 9;
    static constexpr BYTE kThirdGasInlet = 14;

    explicit CInstConfigHalden(int nUnit);
    ~CInstConfigHalden() override;

    // ---- slots of CScrReportIf -----------------------------------------------------
    // Condition 0 with the name string 13357 in the analyzer's descriptor.
    void RegisterValueNames() override;
    // Condition 0 = 1 when the unit is initialized, else 0.
    void FillValues() override;
    // The configuration dialog (through the installed dialog; nothing when
    // none is installed).
    void Configure() override;

    bool IsInitialized() const { return m_bInitialized != 0; }
    void SetInitialized(bool bInitialized) { m_bInitialized = bInitialized ? 1 : 0; }
    // The calibration views show the unit's values only when this is true.
    bool ShowsUnitValues() const;
    // Whether the unit has the 10 mmHg transducer (set at start-up from the
    // analyzer's identification), and whether its krypton values are shown
    // (the transducer is there and option key 17 is off).
    bool Has10mmHgTransducer() const { return m_bHas10mmHg != 0; }
    void Set10mmHgTransducer(bool bHas) { m_bHas10mmHg = bHas ? 1 : 0; }
    bool ShowsKryptonValues() const;

    void SetFirstGasName(const CStr& strName) { m_strFirstGas = strName; }
    void SetSecondGasName(const CStr& strName) { m_strSecondGas = strName; }
    void SetThirdGasName(const CStr& strName) { m_strThirdGas = strName; }
    const CStr& GetFirstGasName() const { return m_strFirstGas; }
    const CStr& GetSecondGasName() const { return m_strSecondGas; }
    const CStr& GetThirdGasName() const { return m_strThirdGas; }
    // The inlet of a gas: empty name 0, "He" (any case) 7, then the first,
    // second and third gas names (any case) 8, 9 and 14, else 0.
    BYTE GetGasInletValve(const CStr& strGas) const;
    bool HasGasInlet(const CStr& strGas) const { return GetGasInletValve(strGas) != 0; }

    // The unit folder's "cal<serial>.dat" (empty for a refused serial).
    const CFileSpec& GetHaldenCalFileSpec() const { return m_CalFile; }

    // The unit's calibration record, kept by the unit set-up (not owned).
    void SetCalInfo(CCalInfo* pCalInfo) { m_pCalInfo = pCalInfo; }
    CCalInfo* GetCalInfo() const { return m_pCalInfo; }

    // Message string nStringId expanded over nCount values; empty for id 0
    // or a missing string.
    static CStr FormatInstrumentMessage(UINT nStringId, int nCount, const float* pValues);

    // The analyzer's three message catalogues: the per-port messages of the
    // status reply (string 13210 + n, four values), the instrument messages
    // of its log records (13260 + n, token expansion) and its step messages
    // (13370 + n, formatted with eight values, missing ones 0). Each
    // catalogue owns the ids up to the next one; a number beyond them, or
    // one whose string is missing or expands to nothing, gets the
    // catalogue's generic text with the number and the values, so that no
    // message ever reads as an empty line.
    enum class EMessages { Port, Instrument, Log };
    static constexpr UINT IDS_PORT_MESSAGE_BASE = 13210;
    static constexpr UINT IDS_INSTRUMENT_MESSAGE_BASE = 13260;
    static constexpr UINT IDS_LOG_MESSAGE_BASE = 13370;
    static constexpr WORD kPortMessages = 50;
    static constexpr WORD kInstrumentMessages = 40;
    static constexpr WORD kLogMessages = 30;
    static constexpr UINT IDS_PORT_MESSAGE_ANY = 13200;        // %1% number, %2% values
    static constexpr UINT IDS_INSTRUMENT_MESSAGE_ANY = 13201;  // %1% number, %2% values
    static constexpr UINT IDS_LOG_MESSAGE_ANY = 13202;         // %1% number, %2% values
    static constexpr UINT IDS_NO_VALUES = 13203;
    static CStr FormatAnalyzerMessage(EMessages eKind, WORD nMessage, int nCount, const float* pValues);

private:
    CStr m_strFirstGas;
    CStr m_strSecondGas;
    CStr m_strThirdGas;
    BYTE m_bInitialized = 0;
    BYTE m_bHas10mmHg = 0;
    CFileSpec m_CalFile;
    CCalInfo* m_pCalInfo = nullptr;
};

// A new configuration of an analyzer unit.
std::shared_ptr<CInstConfigHalden> CreateHaldenConfig(int nUnit);

// The token expansion described above over nCount values.
CStr ExpandMessageTokens(const CStr& strText, int nCount, const float* pValues);

// Registers a condition name in the analyzer's script descriptor; a number
// already present keeps its first name.
using HaldenConditionRegistrar = void (*)(DWORD nNumber, UINT nNameId);
void SetHaldenConditionRegistrar(HaldenConditionRegistrar pRegistrar);
// Runs the configuration dialog of a unit.
using HaldenConfigDialog = void (*)(CInstConfigHalden& config);
void SetHaldenConfigDialog(HaldenConfigDialog pDialog);
