#pragma once
// Stand-in for the start-up tables of the instrument units (the analyzers,
// kind 0, and the networked degas units, kind 1), until the unit start-up
// is built. It holds no units: every unit may close, closing them closes
// nothing, and the start of unit n finds no configured unit. It counts what
// it is asked, so that the callers' order can be followed.
#include "platform/Types.h"

class CUnitStartTablesStandIn {
public:
    // The tables' may-close query (every unit asked); true when all may close.
    static bool MayCloseAll(int nArgument);
    // Closes every instrument unit of both tables.
    static void CloseAll();
    // Tells the observers of every unit that the logged-on user changed.
    static void NotifyAll();
    // The start-up callback of unit table n (window message 1334 + n).
    static void RunUnitStartupCallback(int nTable);
    // Releases what the table of the kind holds besides its unit slots.
    static void CloseStartupTable(int nKind);

    struct SCounts {
        int nMayClose = 0;
        int nCloseAll = 0;
        int nNotifyAll = 0;
        int nStartup = 0;
        int nLastStartupTable = -1;
        int nCloseTable[2] = {0, 0};
    };
    static const SCounts& GetCounts();
    static void ResetCounts();
};
