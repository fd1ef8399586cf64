#pragma once
// Stand-in for the analyzer's file subsystem, until the analyzer
// personality is built: the file subsystem of the model "Halden" with the
// base's menu handling and no report lists of its own.
#include "storage/FileSubsystem.h"

class CAnalyzerFileSubsystemStandIn : public CFileSubsystem {
public:
    // The model text of the analyzer's files.
    static constexpr const char16_t* kModel = u"Halden";

    CAnalyzerFileSubsystemStandIn();
};
