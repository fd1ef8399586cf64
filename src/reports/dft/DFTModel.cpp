/*
 * Loads a kernel table from a binary stream and narrows it to the part one sample can support.
 * Read takes the fields in file order through helpers that check each count before memory is
 * allocated. PrepareForSample then interpolates the isotherm at the kernel pressures and compares
 * KernelDensity with the fill threshold to choose classes. It leaves its choice in m_measured,
 * m_usedPressures and m_usedWidths, so it needs a model already read, and each call replaces the
 * previous sample's choice.
 */
#include "reports/dft/DFTModel.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/BinaryIO.h"
#include "reports/model/PointInterpolator.h"
#include "reports/model/ZVPoint.h"

namespace {

// Bytes left between the read position and the end; 0 when the stream
// cannot tell.
uint64_t RemainingBytes(std::istream& is)
{
    const std::streampos here = is.tellg();
    if (here == std::streampos(-1))
        return 0;
    is.seekg(0, std::ios::end);
    const std::streampos end = is.tellg();
    is.seekg(here);
    if (end == std::streampos(-1) || end < here)
        return 0;
    return static_cast<uint64_t>(end - here);
}

bool ReadDoubles(std::istream& is, std::vector<double>& out, uint64_t count)
{
    // The product cannot wrap: the row and column limits allow about 1.9e17 values, or 1.5e18
    // bytes, well below 2^64.
    if (count * 8 > RemainingBytes(is)) {
        is.setstate(std::ios::failbit);
        return false;
    }
    out.assign(static_cast<std::size_t>(count), 0.0);
    return NBinaryIO::ReadDoublesInto(is, out.data(), out.size());
}

bool ReadVector(std::istream& is, std::vector<double>& out)
{
    uint32_t count = 0;
    if (!NBinaryIO::ReadU32(is, count))
        return false;
    if (count > CDFTModelBase::kMaxVectorCount) {
        is.setstate(std::ios::failbit);
        return false;
    }
    return ReadDoubles(is, out, count);
}

} // namespace

CDFTModelBase::CDFTModelBase()
{
    m_status.SetSuccess();
}

CDFTModelBase::~CDFTModelBase() = default;

double CDFTModelBase::KernelDensity(std::size_t i, std::size_t j) const
{
    if (m_id.GetKind() == 1 || i >= m_pressures.size() || j >= m_widths.size() || m_widths[j] == 0.0)
        return 0.0;
    // Turns cm3 STP per m2 into mol per cm3 of pore: 22414 cm3 STP make a mole, 10000 cm2 a m2 and
    // 1e8 A a cm. For 0.22414 in a 20 A slit this gives 0.22414 / 20 * 1e8 / 22414 / 10000 * 2 =
    // 0.01.
    return Kernel(i, j) / m_widths[j] * 1e8 / 22414.0 / 10000.0 * GeometryFactor(j);
}

double CDFTModelBase::AreaToVolume(double area, std::size_t j) const
{
    if (j >= m_widths.size())
        return 0.0;
    // 100 m2/g in 20 A slits gives 20 * (100 / 2) * 0.0001 = 0.1 cm3/g; a cylinder of that width
    // gives 0.05.
    return m_widths[j] * (area / GeometryFactor(j)) * 0.0001;
}

CDFTModel::CDFTModel() = default;

CDFTModel::CDFTModel(const CStr& path)
{
    std::ifstream file(std::filesystem::path(path.ToUtf8()), std::ios::binary);
    if (file.is_open())
        Read(file);
    else
        m_status.Set(0, 0);
    m_measured.assign(m_pressures.size(), 0.0);
}

CDFTModel::~CDFTModel() = default;

bool CDFTModel::Read(std::istream& is)
{
    bool ok = m_id.Read(is) != 0 && NBinaryIO::ReadDouble(is, m_dFillThreshold) && ReadVector(is, m_pressures) &&
              ReadVector(is, m_widths);
    uint32_t rows = 0;
    uint32_t columns = 0;
    ok = ok && NBinaryIO::ReadU32(is, rows) && NBinaryIO::ReadU32(is, columns);
    ok = ok && rows <= kMaxRows && columns <= kMaxColumns && rows == m_pressures.size() &&
         columns == m_widths.size();
    ok = ok && ReadDoubles(is, m_kernel, static_cast<uint64_t>(rows) * columns);
    // The pressures and widths read so far stay while the kernel is emptied, so m_status must be
    // checked before Kernel is called.
    if (!ok) {
        m_status.Set(0, 0);
        m_kernel.clear();
    }
    m_measured.assign(m_pressures.size(), 0.0);
    return ok;
}

ResultCode CDFTModelBase::PrepareForSample(const std::vector<SDFTPoint>& points)
{
    ResultCode failed;
    failed.Set(0, 1);
    m_usedPressures.Reset(m_pressures.size());
    m_usedWidths.Reset(m_widths.size());
    m_measured.assign(m_pressures.size(), 0.0);
    if (points.empty())
        return m_status = failed;

    // Every point goes to the interpolator, which thins a long table evenly
    // itself; the pressures fitted are those within the knots it took.
    std::vector<CZVPoint> table;
    table.reserve(points.size());
    for (const SDFTPoint& point : points)
        table.push_back(CZVPoint(point.p, point.q));
    CPointInterpolator interpolator;
    if (!interpolator.Build(table, table.size(), 0) || interpolator.GetKnotCount() == 0)
        return m_status = failed;

    // The first and last knots serve as the range's ends, which holds only for points in ascending
    // pressure.
    const double low = interpolator.GetKnot(0).x;
    const double high = interpolator.GetKnot(interpolator.GetKnotCount() - 1).x;
    int first = -1;
    int last = -1;
    int used = 0;
    for (std::size_t i = 0; i < m_pressures.size(); ++i) {
        const double p = m_pressures[i];
        if (low <= p && p <= high) {
            m_measured[i] = interpolator.Evaluate(p);
            m_usedPressures.m_flags[i] = 1;
            ++used;
            if (first < 0)
                first = static_cast<int>(i);
            last = static_cast<int>(i);
        }
    }
    if (used == 0)
        return m_status = failed;
    m_usedPressures.m_nFirst = first;
    m_usedPressures.m_nLast = last;
    m_usedPressures.m_nUsed = used;

    const int m = static_cast<int>(m_widths.size());
    if (m == 0)
        return m_status = failed;
    int firstClass = 0;
    int lastClass = m - 1;
    if (m_id.GetKind() != 1) {
        const double threshold = GetFillThreshold();
        // The scan expects widths in ascending order, narrow pores filling first, and stops at the
        // first class still unfilled at the highest pressure.
        for (int j = 0; j < m; ++j) {
            const auto cls = static_cast<std::size_t>(j);
            if (threshold <= KernelDensity(static_cast<std::size_t>(first), cls))
                firstClass = j + 1;   // already full at the lowest measured pressure
            if (threshold > KernelDensity(static_cast<std::size_t>(last), cls)) {
                lastClass = j - 1;    // not yet full at the highest
                break;
            }
        }
        // If even class 0 is unfilled, lastClass arrives here as -1.
        lastClass = std::max(lastClass, 0);
        if (first == 0)
            firstClass = 0;
        // A single class is widened to two, since the final check needs firstClass below
        // lastClass: 4 and 4 become 3 and 4, 0 and 0 become 0 and 1.
        if (firstClass == lastClass) {
            if (firstClass > 0)
                --firstClass;
            else if (lastClass < m - 1)
                ++lastClass;
        }
    }
    int usedClasses = 0;
    for (int j = 0; j < m; ++j) {
        // The flags also take in classes below firstClass, two beyond lastClass and the widest
        // one. With 10 classes and lastClass 5, classes 0 to 7 and 9 are flagged, 9 in all.
        if (j <= lastClass + 2 || j == m - 1) {
            m_usedWidths.m_flags[static_cast<std::size_t>(j)] = 1;
            ++usedClasses;
        }
    }
    m_usedWidths.m_nFirst = firstClass;
    m_usedWidths.m_nLast = lastClass;
    m_usedWidths.m_nUsed = usedClasses;
    // When all of 10 classes are full at a lowest pressure that is not the kernel's first,
    // firstClass is 10 and lastClass 9, and the sample is refused here.
    if (usedClasses < 2 || firstClass >= lastClass || lastClass <= 0)
        return m_status = failed;
    return m_status;
}
