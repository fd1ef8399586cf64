#pragma once
// The isotherms of a heat-of-adsorption report read from sample files: each
// file is opened as a gas-adsorption sample, its collected data prepared
// for reports, and its adsorption points taken (relative pressure,
// quantity per gram) with the saturation pressure.
#include <string>

#include "reports/hoa/HOAReport.h"

// The status a source answers when the sample's preparation failed and its
// text was already given.
inline constexpr UINT kHOAPrepareFailed = 1;

class CHOASampleFileSource : public IHOASampleSource {
public:
    UINT LoadIsotherm(const std::string& path, SHOAIsotherm& isotherm, std::string& message) override;
    // Files of an instrument model of kind 1 of the file subsystem's model
    // list are left out without a message.
    bool IsSkipped(const std::string& path) const override;
};

// The analysis temperature (K) of a sample file; 0 when the file cannot be
// read as a sample or its collected data give none.
double ReadHOASampleTemperature(const std::string& path);
