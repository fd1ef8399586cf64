#pragma once
// Values of a sample that a report's data set does not carry but the
// scripts of user-defined reports read: the sample information's
// description, mass and density, the adsorptive's molecular weight and the
// collected data's free spaces. A sample of reports (IReportSample) that
// also implements this gives them to scripts; the user-defined report type
// finds it by a cast, so neither library needs the other.
#include "core/Str.h"

class IScriptSampleValues {
public:
    virtual ~IScriptSampleValues();
    virtual CStr GetSampleDescription() const = 0;
    // Grams; the sample information's value, not the data set's.
    virtual double GetSampleMass() const = 0;
    // g/cm³.
    virtual double GetSampleDensity() const = 0;
    virtual double GetMolecularWeight() const = 0;
    // The warm and cold free space of the collected data (cm³).
    virtual double GetWarmFreeSpace() const = 0;
    virtual double GetColdFreeSpace() const = 0;
};
