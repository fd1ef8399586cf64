#pragma once
// Named per-adsorbate constants: AdsData is one entry (a name and two
// values), AdsParameters a fixed set of eight entries. The BJH and
// Dollimore-Heal settings keep the Kelvin constant (Å) of each adsorbate in
// value 0, the Dubinin settings the affinity coefficient.
//
// Entry record (no version byte; little-endian):
//   marker    u8 0xE0
//   name      CStr record
//   value 0   f64
//   value 1   f64
// An older entry has no marker: 8 narrow name characters, then the values.
// It is written back in the current form.
//
// Set record: the version byte (1), then the 8 entries. A set that fails to
// read is emptied.
#include <array>
#include <iosfwd>

#include "core/DataContainer.h"
#include "core/Str.h"
#include "platform/Types.h"

class AdsData : public CBaseDataContainer {
public:
    static constexpr BYTE kMarker = 0xE0;
    static constexpr int kOldNameLength = 8;

    AdsData();
    AdsData(const CStr& name, double value0, double value1);
    AdsData(const AdsData& other);
    AdsData& operator=(const AdsData& other);
    ~AdsData() override;

    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    void Set(const CStr& name, double value0, double value1);
    void Assign(const AdsData& other) { *this = other; }
    void SetName(const CStr& name) { m_strName = name; }
    const CStr& GetName() const { return m_strName; }

    // Names compared without regard to case.
    bool IsNamed(const CStr& name) const;
    // Same name (case ignored) and exactly the same values.
    bool Equals(const AdsData& other) const;
    // Empty name and both values exactly 0.
    bool IsEmpty() const;

    // Value 0 or 1; any other index reads 0.
    double Value(int i) const;
    // Value (i mod 2), writable; the editor binds its fields through it.
    double& ValueRef(int i);

    // The shared empty entry: lookups that find nothing answer it. It is
    // handed out for reading only.
    static const AdsData& Empty();

private:
    CStr m_strName;
    double m_dValues[2];
};

class AdsParameters : public CDataContainer {
public:
    static constexpr int kCount = 8;
    // IndexOf's answer for a name that no entry holds.
    static constexpr int kNotFound = 9;

    AdsParameters();
    AdsParameters(const AdsParameters& other);
    AdsParameters& operator=(const AdsParameters& other);
    ~AdsParameters() override;

    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    int GetCount() const { return kCount; }
    AdsData& GetEntry(int i) { return m_Entries[static_cast<std::size_t>(i)]; }
    const AdsData& GetEntry(int i) const { return m_Entries[static_cast<std::size_t>(i)]; }

    // The first entry of that name, else the shared empty entry.
    const AdsData& Find(const CStr& name) const;
    // 0..7, or kNotFound. Empty entries take part: an empty name finds the
    // first entry without a name.
    int IndexOf(const CStr& name) const;
    // Writes into the entry of that name (case ignored; the name takes the
    // case given now), else into the first empty entry; a full set without
    // the name changes nothing. The entry written, or the shared empty entry.
    const AdsData& Set(const CStr& name, double value0, double value1);
    const AdsData& Set(const AdsData& entry);
    // Empties the first entry of that name.
    void Remove(const CStr& name);

private:
    std::array<AdsData, kCount> m_Entries;
};
