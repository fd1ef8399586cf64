#pragma once
// Recomputation of a sample's process-control values.
//
// The results come from the sample itself through an ISPCSampleResults:
// the sample's status, the end time of its analysis and, per variable id,
// whether the value could be had and what it is (the reports calculated
// with the settings stored in the sample), made by the sample results'
// maker (SPCSampleResults.h) unless a test replaces it.
#include <memory>

#include "core/FileSpec.h"
#include "platform/Types.h"

class CBaseSPCData;
class CBaseSPCVarList;
class CFileManager;

class ISPCSampleResults {
public:
    virtual ~ISPCSampleResults();
    // The sample's analysis status (8: the values are not computed).
    virtual int GetStatus() const = 0;
    // End time of the analysis, seconds since 1970.
    virtual __time64_t GetAnalysisEnd() const = 0;
    // Marks the report types that the variable ids need, in list order;
    // called once for every listed id before any value is asked.
    virtual void Mark(short id) = 0;
    // Calculates every marked report type in the program's fixed order.
    virtual void Calculate() = 0;
    // The value of `id`; false when its condition does not hold.
    virtual bool GetValue(short id, double& value) = 0;
};

// Opens the results of the sample file through the file manager; null when
// the sample cannot be opened. The program's maker (MakeSPCSampleResults)
// reads the sample and calculates its report types; a test may set another
// one, null brings the program's back.
using SPCSampleResultsMaker = std::unique_ptr<ISPCSampleResults> (*)(CFileManager* pManager,
                                                                     const CFileSpec& sampleSpec);
void SetSPCSampleResultsMaker(SPCSampleResultsMaker maker);
// The maker in use.
SPCSampleResultsMaker GetSPCSampleResultsMaker();

// Recomputes `data` when it is dirty (or forced): the date of the analysis,
// then a value for every listed variable whose condition holds, in list
// order; with `store` the part is saved and marked clean. Returns whether a
// recomputation took place.
bool RecalculateSPCData(CBaseSPCData& data, const CBaseSPCVarList& list, bool force, bool store);
