#pragma once
// Two prepared kernels stacked into one, so that one pore-size distribution
// is fitted to two isotherms at once (the report's sample with its model and
// a second sample with a second model, possibly another adsorptive).
//
// The rows are the used pressures of the first model followed by those of
// the second; the columns are one common grid of widths: as many classes as
// the longer grid, the mean width where both grids have a class, otherwise
// the one grid's width. A model's row is 0 in a class it lacks. The grids
// must agree: no common class may differ by more than 2 x 0.3 and the root
// mean square of the differences may not exceed 0.3.
#include <memory>
#include <vector>

#include "reports/dft/DFTModel.h"

class CDFTDualModel : public CDFTModelBase {
public:
    static constexpr double kWidthTolerance = 0.3;

    // Builds the stacked model; m_status tells whether it can be used: kind
    // 0 code 0 without both models, kind 0 code 1 when the grids disagree.
    CDFTDualModel(const std::shared_ptr<CDFTModelBase>& first, const std::shared_ptr<CDFTModelBase>& second);
    ~CDFTDualModel() override;

    bool IsDual() const override { return true; }
    WORD GetGeometry(std::size_t) const override { return m_id.GetChoice2(); }
    // The width tolerance stands where a single model keeps its threshold.
    double GetFillThreshold() const override { return kWidthTolerance; }

    // Number of rows that belong to the first isotherm.
    std::size_t GetSplit() const { return m_nSplit; }

    // The common grid of two width grids; false when they disagree.
    static bool MergeWidths(const std::vector<double>& a, const std::vector<double>& b, std::vector<double>& merged);

private:
    // Appends the model's used rows, spread over the merged grid.
    void AppendRows(const CDFTModelBase& model);

    std::size_t m_nSplit = 0;
};
