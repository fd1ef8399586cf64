#pragma once
// Stand-in for the start routines of the analyzer units and the networked
// degas units, until the unit set-up objects that connect to an instrument
// are built. A start routine starts unit n and, when it is done, unit n + 1;
// a number above the configured count ends the chain and counts the running
// operation that the table began down again. These connect nothing: the
// first call ends the chain.
class CUnitStartersStandIn {
public:
    static void StartAnalyzerUnit(int nUnit);
    static void StartPrepUnit(int nUnit);
    // The start callback the program posts for table 0: the analyzers'
    // StartUnits with the maximum of four.
    static void RunAnalyzerStart();
    // The start callback of table 1: the networked degas units' StartUnits
    // with the maximum of four.
    static void RunPrepUnitStart();
    static int GetStartCalls();
    static void ResetStartCalls();
};
