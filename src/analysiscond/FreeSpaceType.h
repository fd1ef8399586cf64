#pragma once
// How the free space of a sample tube is obtained: the mode word of the
// free-space options of the analysis conditions and of the collected free
// space alike.
#include "platform/Types.h"

enum EnumFreeSpaceType : WORD {
    FREESPACE_MEASURED = 0,
    // Measured warm and cold separately; the collected free space seeds
    // them from the conditions.
    FREESPACE_MEASURED_SEPARATE = 1,
    FREESPACE_MEASURED_SEEDED = FREESPACE_MEASURED_SEPARATE,
    FREESPACE_ENTERED = 2,
    // The gas amount uses the quasi-equilibrium points of the empty tube.
    FREESPACE_QUASI_EQUILIBRIUM = 3,
    // From the sample tube and the sample volume.
    FREESPACE_CALCULATED = 4,
    // Cold = total free space less the sample volume; warm = 0.
    FREESPACE_TOTAL = 5,
    FREESPACE_MEASURED_6 = 6,
    FREESPACE_NONE = 7,
};
