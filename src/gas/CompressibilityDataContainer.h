#pragma once
// CCompressibilityDataContainer: the fluid-property model as it travels in
// sample data (the adsorptive record and the collected data of a sample),
// with a use flag: 1 when the model is in use for the real-gas
// calculations. Consumers test for exactly 1.
//
// Record (version 1): the model's binary form, then the u16 use flag.
#include <istream>
#include <ostream>

#include "core/DataContainer.h"
#include "gas/FluidPropertyModel.h"
#include "platform/Types.h"

class CCompressibilityDataContainer : public CDataContainer {
public:
    // The model is constructed empty; the use flag is 0.
    CCompressibilityDataContainer() = default;
    CCompressibilityDataContainer(const CCompressibilityDataContainer& other) = default;
    // Copies the model and the use flag (and the data-container part).
    CCompressibilityDataContainer& operator=(const CCompressibilityDataContainer& other) = default;
    ~CCompressibilityDataContainer() override;

    // The model becomes a newly constructed one; use flag 0.
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    // The model becomes a copy of the given one; the use flag stays.
    void SetModel(const CFluidPropertyModel& model) { m_Model = model; }
    const CFluidPropertyModel& GetModel() const { return m_Model; }
    CFluidPropertyModel& GetModel() { return m_Model; }

    WORD GetUseFlag() const { return m_nUseFlag; }
    // The flag's address, for a check-box field of an editor.
    WORD* GetUseFlagRef() { return &m_nUseFlag; }
    void SetUseFlag(WORD value) { m_nUseFlag = value; }
    // Whether the model is in use (the flag is exactly 1).
    bool IsInUse() const { return m_nUseFlag == 1; }

    // The liquid molar volume (cm³ per mole) at T from a polynomial of
    // degree 5 fitted to the first run of positive liquid-volume values; 0
    // when there is no such run or T lies above its last temperature.
    double GetLiquidMolarVolume(double temperature) const;

private:
    CFluidPropertyModel m_Model;
    WORD m_nUseFlag = 0;
};
