#pragma once
// The surface areas of a sample that the BET (code 103) and Langmuir (code
// 104) report types calculate, as the parts below those types reach them:
// each type implements its interface, and CalculateSampleSurfaceAreas finds
// the types in the sample's report list by code.
#include "reports/framework/GAD.h"
#include "reports/model/SurfaceArea.h"

class IReportSample;

// The BET report type.
class IBETSurfaceArea {
public:
    virtual ~IBETSurfaceArea();
    // Runs the BET calculation over the data sets and returns the BET
    // surface area of data set i (m²/g); 0 or less when it failed.
    virtual double GetResultValue(GADList& dataSets, int nDataSet) = 0;
};

// The Langmuir report type.
class ILangmuirSurfaceArea {
public:
    virtual ~ILangmuirSurfaceArea();
    // The Langmuir surface area of the type's last calculation (m²/g).
    virtual DSurfaceArea GetSurfaceArea() const = 0;
};

// Both areas of one sample; an area that is not a positive finite number
// (a failed calculation, or a sample whose report list lacks the type) is
// not available.
struct SSampleSurfaceAreas {
    double dBET = 0.0;
    double dLangmuir = 0.0;
    bool bHasBET = false;
    bool bHasLangmuir = false;
};

// Prepares a data set of the sample in a list of its own and, when the
// sample's report list holds them, asks the BET type for the area of that
// data set and calculates the Langmuir type over the list and takes its
// area. The data set is gone afterwards.
SSampleSurfaceAreas CalculateSampleSurfaceAreas(IReportSample& sample);
