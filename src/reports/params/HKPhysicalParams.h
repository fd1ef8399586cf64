#pragma once
// CHKPhysicalParams: the adsorbent and adsorbate tables of the
// Horvath-Kawazoe pore-size report (eight rows each), the selected
// adsorbent (a row index) and the selected adsorbate (a name), and the
// interaction parameter of a pair.
//
// Record (after the version byte, 3; little-endian):
//   selected adsorbate   CStr record (version 2: 41 narrow bytes)
//   selected adsorbent   u16 row index
//   adsorbents           table record: u16 count (8), u16 0, the default
//                        row's record, then the 8 rows' records
//   adsorbates           the same
// A version-1 record holds the selected adsorbate as 41 narrow bytes, one
// parameter record that is skipped and the adsorbate table; the adsorbents
// and the selected adsorbent then keep their defaults. A fixed table reads
// eight rows whatever count is stored.
#include <iosfwd>

#include "core/DataContainer.h"
#include "core/DynamicTable.h"
#include "core/Str.h"
#include "platform/Types.h"
#include "reports/params/PhysParameter.h"

using CPhysParameterTable = TDynamicTableDC<CPhysParameter, 8, false>;

class CHKPhysicalParams : public CDataContainer {
public:
    static constexpr BYTE kVersion = 3;
    static constexpr WORD kRowCount = 8;
    static constexpr int kNarrowNameLength = 41;
    // m c², the rest energy of the electron, erg.
    static constexpr double kElectronRestEnergy = 8.183e-7;

    // The default tables and selections (Carbon-Graphite (Ross/Olivier)
    // and N2).
    CHKPhysicalParams();
    CHKPhysicalParams(const CHKPhysicalParams& other);
    CHKPhysicalParams& operator=(const CHKPhysicalParams& other);
    ~CHKPhysicalParams() override;

    // Every row to the empty row, then the six default adsorbents and the
    // three default adsorbates; adsorbent 2 and adsorbate "N2" selected.
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }

    // The adsorbent row at the index; a negative index gives the selected
    // adsorbent. An index past the table gives the empty row.
    const CPhysParameter& GetAdsorbent(int nIndex) const;
    const CPhysParameter& GetAdsorbate(int nIndex) const;
    // The first adsorbate row of that name (case ignored), -1 when none.
    int FindAdsorbate(const CStr& name) const;
    // That row, or the N2 set when no row has the name.
    const CPhysParameter& GetAdsorbateByName(const CStr& name) const;
    // Copies the set into the adsorbate row of its name, else into the first
    // row without a name; the row index, or -1 (nothing changes) when
    // neither exists.
    int StoreAdsorbate(const CPhysParameter& parameter);

    // N_S A_S + N_G A_G for the selected adsorbent S and the adsorbate G of
    // that name, with
    //   A_S = 6 m c² α_S α_G / (α_S/χ_S + α_G/χ_G)   (Kirkwood-Müller)
    //   A_G = 3/2 m c² χ_G α_G
    // (N density, α polarizability, χ magnetic susceptibility). A zero
    // susceptibility makes α/χ infinite, so A_S takes its limit 0; a result
    // that is not finite gives 0.
    double GetInteractionParameter(const CStr& adsorbateName) const;
    // The two dispersion constants of the pair (A_S, A_G), as above.
    static double AdsorbentConstant(const CPhysParameter& solid, const CPhysParameter& gas);
    static double AdsorbateConstant(const CPhysParameter& gas);

    // The fallback adsorbate set (N2).
    static const CPhysParameter& DefaultAdsorbate();

    CPhysParameterTable& GetAdsorbentTable() { return m_Adsorbents; }
    CPhysParameterTable& GetAdsorbateTable() { return m_Adsorbates; }
    const CPhysParameterTable& GetAdsorbentTable() const { return m_Adsorbents; }
    const CPhysParameterTable& GetAdsorbateTable() const { return m_Adsorbates; }
    WORD GetSelectedAdsorbent() const { return m_nSelectedAdsorbent; }
    void SetSelectedAdsorbent(WORD nIndex) { m_nSelectedAdsorbent = nIndex; }
    const CStr& GetSelectedAdsorbate() const { return m_strSelectedAdsorbate; }
    void SetSelectedAdsorbate(const CStr& name) { m_strSelectedAdsorbate = name; }

private:
    CPhysParameterTable m_Adsorbents;
    CPhysParameterTable m_Adsorbates;
    WORD m_nSelectedAdsorbent = 2;
    CStr m_strSelectedAdsorbate;
};
