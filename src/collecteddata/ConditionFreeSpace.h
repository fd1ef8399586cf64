#pragma once
// The free-space values of the analysis conditions that the collected data
// takes, read where the conditions' own free-space names are in scope.
#include "platform/Types.h"

class CGasAdsFreespace;

// The mode and the cold and warm free space of the conditions (the pair of
// mode 1 when the mode is 1, else the other pair).
void GetConditionFreeSpace(const CGasAdsFreespace& freeSpace, WORD& mode, double& cold, double& warm);
