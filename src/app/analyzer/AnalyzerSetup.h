#pragma once
// Adding an analyzer unit from the program itself.
//
// A unit is a section "Unit n" (n 1 to 4) of the settings file beside the
// program with its "Serial" (and, for a networked analyzer, its "TCPAddr"),
// and the count "Units" of the section "private" covers it. Adding one
// writes the first free section and raises the count; when no analyzer runs
// yet the unit is started at once, otherwise at the next start of the
// program.
//
// The demonstration analyzer (serial "DEMO0001") has no installer of its
// own: the first time its unit starts (or when it is added) the program
// makes its calibration file, complete and with its port volumes, and its
// gas inlets N2, Ar and CO2 beside helium. Files that are there already
// stay as they are.
//
// At a start without any analyzer, when the settings ask for it ("[private]
// OfferAnalyzerSetup=1", which the installation's settings file carries),
// the program offers to add one, once: the key is cleared when it asks.
//
// User-interface thread only.
#include "core/Str.h"
#include "platform/Types.h"

class CInstConfigHalden;
class CWnd;
class zMenu;

namespace NAnalyzerSetup {

enum : UINT {
    IDD_ADD_ANALYZER = 14090,
    IDC_DEMO = 100,
    IDC_REAL = 101,
    IDC_SERIAL = 102,
    IDC_ADDRESS = 103,

    ID_ADD_ANALYZER = 1105,

    IDS_OFFER = 4730,             // the question at a start without analyzer
    IDS_ALL_TAKEN = 4731,         // %1% serial
    IDS_SERIAL_IN_USE = 4732,     // %1% serial, %2% unit name
    IDS_NO_SERIAL = 4733,
    IDS_BAD_ADDRESS = 4734,       // %1% address
    IDS_BAD_SERIAL = 4735,        // %1% serial
    IDS_NEXT_START = 4736,        // %1% unit name
    IDS_FILES_FAILED = 4737,      // %1% path
};

constexpr const char16_t* kDemoSerial = u"DEMO0001";
constexpr int kMaximumUnits = 4;

// The demonstration analyzer's calibration: port volumes, cm³. A sample
// keeps the measured free space less what its port holds beyond the standard
// port's 2.77 cm³, so these stay a little above it (and within the 0 to
// 9.9999 cm³ a sample can keep).
constexpr float kDemoPortVolumes[3] = {2.93f, 2.81f, 3.02f};
// Its gases on inlets 1 to 3 (helium has its own inlet).
constexpr const char16_t* kDemoGases[3] = {u"N2", u"Ar", u"CO2"};

// The serial of analyzer section n, trimmed (empty when none).
CStr ReadUnitSerial(int nUnit);
// The first unit number whose section has no serial; 0 when all are taken.
int FindFreeUnit();
// Empty when the serial (and, for a networked analyzer, the address) can
// be added; else the text that tells why not.
CStr CheckNewUnit(const CStr& strSerial, const CStr& strAddress);
// Whether the text is four dot-separated numbers from 0 to 255.
bool IsDottedAddress(const CStr& strAddress);
// Writes the unit's section and raises "Units" to cover it; the unit
// number, or 0 with the reason in strError.
int AddUnit(const CStr& strSerial, const CStr& strAddress, CStr& strError);
// The demonstration unit's calibration file (and its calibration-folder
// copy) and gas-inlet names, each made only when it is missing. False when
// a file could not be written (the reason is posted).
bool MakeDemoUnitFiles(const CInstConfigHalden& config);
// Starts the added unit when no analyzer unit runs or starts; true when it
// was started, false when it waits for the next start of the program.
bool StartAddedUnit(int nUnit);
// Checks, adds and starts (or tells when it will start); the reason of a
// refusal is shown. True when the unit was added.
bool AddAndStart(const CStr& strSerial, const CStr& strAddress);

// The "Add Analyzer" dialog, modal under the parent; true when a unit was
// added.
bool RunAddAnalyzerDialog(CWnd* pParent);
// At a start without analyzer: offers the dialog when the settings ask
// for it, and asks no more at later starts.
void OfferSetupWithoutUnit();
// Options > Add Analyzer... on the application menu (greyed while all four
// sections are taken); the application registers it with the main window.
void RegisterAddAnalyzerCommand(zMenu* pMenu);

} // namespace NAnalyzerSetup
