/*
 * Saves and loads a fluid-property model followed by its use flag, the flag being transferred only
 * once the model went through, and estimates liquid molar volumes from the model's per-temperature
 * table.
 */
#include "gas/CompressibilityDataContainer.h"

#include <algorithm>
#include <vector>

#include "core/BinaryIO.h"
#include "numerics/NumPolynomialFit.h"

CCompressibilityDataContainer::~CCompressibilityDataContainer() = default;

void CCompressibilityDataContainer::SetDefaults()
{
    m_Model = CFluidPropertyModel();
    m_nUseFlag = 0;
}

DWORD CCompressibilityDataContainer::GetSize() const
{
    return 1 + m_Model.GetBinarySize() + 2;
}

WORD CCompressibilityDataContainer::ReadData(std::istream& is)
{
    // ReadBinary resets the model first, so a failed read loses the old model while the old flag
    // stays.
    if (m_Model.ReadBinary(is)) {
        std::uint16_t flag = 0;
        if (NBinaryIO::ReadU16(is, flag))
            m_nUseFlag = flag;
    }
    return is.good() ? 1 : 0;
}

WORD CCompressibilityDataContainer::WriteData(std::ostream& os)
{
    if (m_Model.WriteBinary(os))
        NBinaryIO::WriteU16(os, m_nUseFlag);
    return os.good() ? 1 : 0;
}

double CCompressibilityDataContainer::GetLiquidMolarVolume(double temperature) const
{
    const SDoubleArray& temperatures = m_Model.GetTemperatures();
    const SDoubleArray& volumes = m_Model.m_VLiquid;
    const DWORD n = std::min(temperatures.GetCount(), volumes.GetCount());

    // Leading entries that are not positive, NaN included, are skipped, and the run ends at the
    // next such entry: volumes 0, 0, 35, 36, 0, 40 give the fit entries 2 and 3.
    DWORD first = 0;
    while (first < n && !(volumes[first] > 0.0))
        ++first;
    std::vector<double> x;
    std::vector<double> y;
    for (DWORD k = first; k < n && volumes[k] > 0.0; ++k) {
        x.push_back(temperatures[k]);
        y.push_back(volumes[k]);
    }
    if (x.empty() || temperature > x.back())
        return 0.0;

    CNumPolynomialFit fit(5, static_cast<DWORD>(x.size()), x.data(), y.data(), 0);
    return fit.GetPolynomial().Evaluate(temperature);
}
