#pragma once
// The stored identifier of a DFT kernel model and the stored smoothing
// choice of a DFT report.
//
// CDFTModelID (record version 2): u16 kind, u16 first choice, u16 second
// choice, f64 temperature (K), then adsorptive, name, type and description
// as CStr records. A version 1 body carries the texts as fixed narrow
// fields of 4, 40, 40 and 128 bytes instead. Every model file begins with
// one, so a stored identifier finds its model by kind, choices and name.
//
// CDFTRegularization (record version 2): u16 selected index, then 15
// doubles: a fixed ladder of 14 smoothing weights and the user's own value
// at index 14. A version 1 body held five values only.
#include <istream>
#include <ostream>

#include "core/DataContainer.h"
#include "core/FormattedNumeric.h"
#include "core/Str.h"
#include "platform/Types.h"

class CDFTModelList;
class zMenu;

// The field group that edits an identifier: told when the identifier's
// kind, temperature or adsorptive changes, so its model list follows.
class IDFTModelIDEditor {
public:
    virtual void OnModelIDChanged() = 0;

protected:
    ~IDFTModelIDEditor() = default;
};

class CDFTModelID : public CDataContainer {
public:
    // String ids of the display texts: base + 2 x value.
    static constexpr UINT IDS_KIND_BASE = 9451;
    static constexpr UINT IDS_CHOICE1_BASE = 9461;
    static constexpr UINT IDS_CHOICE2_BASE = 9471;
    // Widths of the narrow text fields of a version 1 body.
    static constexpr std::size_t kNarrowAdsorptive = 4;
    static constexpr std::size_t kNarrowName = 40;
    static constexpr std::size_t kNarrowType = 40;
    static constexpr std::size_t kNarrowDescription = 128;

    CDFTModelID();
    CDFTModelID(const CDFTModelID& other);
    CDFTModelID(WORD kind, WORD choice1, WORD choice2, double temperature, const CStr& adsorptive,
                const CStr& name, const CStr& type, const CStr& description);
    // Copies the numbers and texts; the format and the editor stay.
    CDFTModelID& operator=(const CDFTModelID& other);
    ~CDFTModelID() override;

    // CBaseDataContainer / CDataContainer
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return 2; }

    // Kind, both choices and the name ignoring case.
    bool IsSameModel(const CDFTModelID& other) const;
    bool HasSameChoices(const CDFTModelID& other) const;
    bool MatchesAdsorptive(const CStr& name) const;
    // Strictly within 2 of the model's temperature.
    bool MatchesTemperature(double temperature) const;

    // Store a differing value and tell the attached editor.
    void SetKind(WORD kind);
    void SetTemperature(double temperature);
    void SetAdsorptive(const CStr& name);
    void SetChoices(WORD choice1, WORD choice2) { m_nChoice1 = choice1; m_nChoice2 = choice2; }
    void SetName(const CStr& name) { m_strName = name; }

    WORD GetKind() const { return m_nKind; }
    WORD GetChoice1() const { return m_nChoice1; }
    WORD GetChoice2() const { return m_nChoice2; }
    double GetTemperature() const { return m_dTemperature; }
    const CStr& GetAdsorptive() const { return m_strAdsorptive; }
    const CStr& GetName() const { return m_strName; }
    CStr GetKindText() const;
    CStr GetChoice1Text() const;
    CStr GetChoice2Text() const;
    CStr GetTypeText() const { return m_strType; }
    CStr GetDescription() const { return m_strDescription; }

    // 0 unknown, 1 from a "*.df2" file, 2 from a "*.df3" file.
    WORD GetFormat() const { return m_nFormat; }
    void SetFormat(WORD format) { m_nFormat = format; }
    IDFTModelIDEditor* GetEditor() const { return m_pEditor; }

    // Start-up hook: makes the program's one model library on the folder
    // "models/" of the program folder and answers command 1270 of the
    // application menu with the library's dialog.
    static void Init(const CStr& programFolder, zMenu* pAppMenu);
    // The library Init made, or null before.
    static CDFTModelList* GetModelLibrary();
    void SetEditor(IDFTModelIDEditor* pEditor) { m_pEditor = pEditor; }

private:
    void NotifyEditor();

    WORD m_nKind = 0;
    WORD m_nChoice1 = 0;
    WORD m_nChoice2 = 0;
    double m_dTemperature = 0.0;
    CStr m_strAdsorptive;
    CStr m_strName;
    CStr m_strType;
    CStr m_strDescription;
    WORD m_nFormat = 0;
    IDFTModelIDEditor* m_pEditor = nullptr;
};

class CDFTRegularization : public CDataContainer {
public:
    static constexpr WORD kValueCount = 15;
    // The index that selects the user's own value.
    static constexpr WORD kUserIndex = 14;
    // Values a version 1 body holds.
    static constexpr WORD kOldValueCount = 5;
    // The format string of the value text.
    static constexpr UINT IDS_VALUE_FORMAT = 9490;

    // One smoothing weight: 0 to 10, shown and edited as (8, 5).
    class DRegParam : public TFormattedNumeric<double> {
    public:
        DRegParam();
        explicit DRegParam(double value);
        DRegParam(const DRegParam& other);
        DRegParam& operator=(const DRegParam& other) = default;
        ~DRegParam() override;
        static TFormatter<double>& Formatter();
    };

    CDFTRegularization();
    explicit CDFTRegularization(WORD index);
    CDFTRegularization(const CDFTRegularization& other);
    CDFTRegularization& operator=(const CDFTRegularization& other);
    ~CDFTRegularization() override;

    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return 2; }

    WORD GetIndex() const { return m_nIndex; }
    void SetIndex(WORD index) { m_nIndex = index; }
    // The selected value; 0 for an index above 14.
    double GetValue() const { return GetValueAt(m_nIndex); }
    double GetValueAt(WORD index) const;
    void SetValueAt(WORD index, double value);
    // The value object of an entry (index up to 14; above, the user's).
    DRegParam& GetParam(WORD index) { return m_aValues[index < kValueCount ? index : kUserIndex]; }
    // The selected value's edit text through string 9490; empty for an index
    // above 14.
    CStr GetValueText() const;

    // The fixed ladder and the user's default, by index.
    static const double kDefaultValues[kValueCount];

private:
    WORD m_nIndex = 0;
    DRegParam m_aValues[kValueCount];
};
