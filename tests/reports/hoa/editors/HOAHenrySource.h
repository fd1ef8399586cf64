#pragma once
// The sample source of the heat-of-adsorption dialog tests: Henry isotherms
// of a 20 kJ/mol heat at the temperature in the sample file's name.
#include <string>

#include "reports/hoa/HOAReport.h"

namespace hoatest {

class CHenrySource : public IHOASampleSource {
public:
    UINT LoadIsotherm(const std::string& path, SHOAIsotherm& isotherm, std::string&) override;
};

} // namespace hoatest
