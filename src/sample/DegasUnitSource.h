#pragma once
// What the degas-condition editors ask of the degas units: the units of the
// degas start-up table, which of them are networked vacuum degas units, and
// the conditions a unit's port currently holds. The degas units' library
// implements it and registers it at start-up; without one no unit exists.
#include <memory>

class CDegasCond;

class IDegasUnitSource {
public:
    virtual ~IDegasUnitSource();
    // The number of units in the degas start-up table.
    virtual int GetUnitCount() const = 0;
    // Whether the unit of that index is a networked vacuum degas unit.
    virtual bool IsVacuumDegasUnit(int nUnit) const = 0;
    // The current conditions of a port (from 0) of such a unit; null when
    // the unit, its degas system or the port's conditions are missing.
    virtual std::shared_ptr<const CDegasCond> GetPortConditions(int nUnit, int nPort) const = 0;
};

// The registered source (not owned), or null.
void SetDegasUnitSource(IDegasUnitSource* pSource);
IDegasUnitSource* GetDegasUnitSource();
