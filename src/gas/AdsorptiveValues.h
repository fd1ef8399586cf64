#pragma once
// The formatted values of the adsorptive record: each binds one static
// formatter (limits, default, number formats, unit). The default constructor
// takes the formatter's default; the constructor from a number stores it as
// given.
#include "core/FormattedNumeric.h"

#define HALDEN_GAS_VALUE_CLASS(Name)                                  \
    class Name : public TFormattedNumeric<double> {                   \
    public:                                                           \
        Name();                                                       \
        explicit Name(double value);                                  \
        Name(const Name& other);                                      \
        Name& operator=(const Name& other) = default;                 \
        ~Name() override;                                             \
        static TFormatter<double>& Formatter();                       \
    }

// Manifold (dosing) pressure, mmHg; 0.01 to 7650, default 925.
HALDEN_GAS_VALUE_CLASS(DManifoldPress);
// Mass-flow constant, no unit; 0.01 to 200, default 1.
HALDEN_GAS_VALUE_CLASS(DMassFlowContstant);
// Vapor temperature, degrees Celsius; 20 to 43, default 43.
HALDEN_GAS_VALUE_CLASS(DVaporTemperature);
// Share of one gas of a mixture, percent; 0 to 100, default 0.
HALDEN_GAS_VALUE_CLASS(DGasMixturePercent);
// Molecular weight of the adsorbate, g per mole; 2 to 1000, default 28.01.
HALDEN_GAS_VALUE_CLASS(DAdsorbateMolWeight);

#undef HALDEN_GAS_VALUE_CLASS
