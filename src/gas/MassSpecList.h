#pragma once
// The gases of a mass-spectrometer analysis: each gas is a name with up to
// ten peaks (mass-to-charge ratio and relative abundance in percent).
//
// SMassSpecGas record: the name (CStr record), the abundances and the ratios
// (each an i32 count and the doubles; always ten values).
// CMassSpecList record (version 1): u16 count, then the gases.
#include <istream>
#include <memory>
#include <ostream>
#include <vector>

#include "core/DataContainer.h"
#include "core/Str.h"
#include "numerics/DoubleArray.h"
#include "platform/Types.h"

struct SMassSpecGas {
    static constexpr DWORD kPeakCount = 10;
    // Two ratios within this distance name the same peak.
    static constexpr double kRatioTolerance = 0.000001;

    // An empty name and ten zeros in both arrays.
    SMassSpecGas();
    SMassSpecGas(const SMassSpecGas&) = default;
    SMassSpecGas& operator=(const SMassSpecGas&) = default;

    // Names collate equal (case-sensitive) and both arrays are equal.
    bool operator==(const SMassSpecGas& other) const;
    bool operator!=(const SMassSpecGas& other) const { return !(*this == other); }

    // Stable insertion sort of the ten peaks by abundance, largest first;
    // each ratio moves with its abundance.
    void SortPeaks();
    // The abundance of the (last) used peak at the ratio divided by the sum
    // of the used peaks' abundances; the used peaks are those before the
    // first abundance 0. 0 when the sum is 0 or no used peak matches.
    double GetPeakFraction(double ratio) const;

    void SetPeak(DWORD k, double ratio, double abundance);
    double GetRatio(DWORD k) const { return k < m_Ratios.GetCount() ? m_Ratios[k] : 0.0; }
    double GetAbundance(DWORD k) const { return k < m_Abundances.GetCount() ? m_Abundances[k] : 0.0; }

    DWORD GetSize() const;
    // A stored gas whose arrays do not hold ten values each is refused (the
    // stream fails).
    bool ReadData(std::istream& is);
    bool WriteData(std::ostream& os) const;

    CStr m_strName;
    SDoubleArray m_Abundances;
    SDoubleArray m_Ratios;
};

class CMassSpecList : public CDataContainer {
public:
    CMassSpecList() = default;
    // Copies the gases; a copy has no snapshot.
    CMassSpecList(const CMassSpecList& other);
    CMassSpecList& operator=(const CMassSpecList& other);
    ~CMassSpecList() override;

    // Clear.
    void SetDefaults() override;
    DWORD GetSize() const override;
    // Clear, then the stored gases; an invalid stored gas is dropped.
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    // One snapshot: a copy of the whole list.
    void PushSnapshot() override;
    // The list becomes a copy of the snapshot (which stays); nothing without
    // one.
    void RestoreSnapshot() override;
    bool HasSnapshots() const override;
    void DropSnapshot() override;
    void ClearSnapshots() override;

    void Clear();
    // A name, and no peak with ratio 0 and an abundance other than 0.
    static bool IsValidGas(const SMassSpecGas& gas);
    // Adds a copy at the end; false for an invalid gas.
    bool Append(const SMassSpecGas& gas);
    // Keeps the list in ascending collation order of names with one gas per
    // name: a gas of the same name is overwritten, otherwise a copy goes in
    // after the last gas whose name collates at or before it. The stored
    // gas's peaks are sorted. False for an invalid gas.
    bool Store(const SMassSpecGas& gas);
    // Removes the first gas of the same name; false when there is none.
    bool Remove(const SMassSpecGas& gas);
    int GetCount() const { return static_cast<int>(m_Gases.size()); }
    // Gas i, or the empty entry outside 0 .. count - 1.
    const SMassSpecGas& GetAt(int index) const;
    // The index of the first gas of the same name, -1 when none.
    int IndexOf(const SMassSpecGas& gas) const;
    const SMassSpecGas& FindByName(const SMassSpecGas& gas) const { return GetAt(IndexOf(gas)); }
    // Clear, then Append of each gas of the other list until one is refused.
    void Assign(const CMassSpecList& other);

    // The entry returned by every lookup that finds nothing.
    static const SMassSpecGas& EmptyGas();

private:
    std::vector<SMassSpecGas> m_Gases;
    std::unique_ptr<std::vector<SMassSpecGas>> m_pSnapshot;
};
