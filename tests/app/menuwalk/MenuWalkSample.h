#pragma once
// The sample file of the menu walk, made without Qt in sight (the collected
// data's headers use a name that Qt takes for a macro).
#include "core/FileSpec.h"

// A new sample from the default sample with six measured points of
// nitrogen at 77.35 K and the isotherm and BET reports chosen, saved at the
// path. False when it could not be made or saved.
bool MakeMeasuredSample(const CFileSpec& spec);
