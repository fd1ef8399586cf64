#pragma once
// The adsorptive's editors, dialogs and pickers: control, template and
// string ids shared by them, the location of the adsorptive files, and the
// start-up registration that lets the record open its editors.
#include "core/DataLocation.h"
#include "platform/Types.h"

class CCoordSubset;
class CPSatTable;
class CZVBaseView;
class CZVGridSubEditor;

enum : UINT {
    // Templates.
    IDD_PSAT_TABLE_EDITOR = 11070,
    IDD_GAS_MIXTURE = 12001,
    // The full editor's controls.
    IDC_ADS_FILE_COMBO = 12670,
    IDC_ADS_FORMULA = 11473,
    IDC_ADS_FORMULA_LABEL = 11474,
    IDC_ADS_PSAT_TABLE = 11418,
    IDC_ADS_SATURATION_LOCK = 11432,
    IDC_ADS_MANIFOLD = 11475,
    IDC_ADS_MANIFOLD_LABEL = 11476,
    IDC_ADS_MANIFOLD_UNITS = 11477,
    IDC_ADS_DIAMETER = 11412,
    IDC_ADS_AREA = 11415,
    IDC_ADS_MOL_WEIGHT = 11335,
    IDC_ADS_MASS_FLOW = 703,
    IDC_ADS_CORRECTION_MODEL = 11440,
    IDC_ADS_CORRECTION_FACTOR = 11441,
    IDC_ADS_USE_MODEL = 1010,
    IDC_ADS_PROPERTY_LABEL = 11435,
    IDC_ADS_PROPERTY_FILE = 11436,
    IDC_ADS_IMPORT = 11437,
    IDC_ADS_EXPORT = 11438,
    IDC_ADS_NON_IDEALITY = 11500,
    IDC_ADS_NON_IDEALITY_LABEL = 11501,
    IDC_ADS_DENSITY = 11410,
    IDC_ADS_DENSITY_LABEL = 11411,
    IDC_ADS_MIXTURE = 11439,
    IDC_ADS_DOSING_FIRST = 11420,
    IDC_ADS_DOSING_SECOND = 11421,
    IDC_ADS_DOSING_MIXTURE = 11422,
    IDC_ADS_DOSING_VAPOR = 11423,
    IDC_ADS_OPTION_1 = 12701,
    IDC_ADS_OPTION_2 = 12702,
    IDC_ADS_VAPOR_OPTION = 12703,
    IDC_ADS_VAPOR_TEMPERATURE = 12705,
    IDC_ADS_VAPOR_TEMPERATURE_LABEL = 12706,
    IDC_ADS_VAPOR_TEMPERATURE_UNITS = 12707,
    // The saturation-pressure table editor's grid and row buttons.
    IDC_PSAT_GRID = 11155,
    IDC_PSAT_INSERT = 2162,
    IDC_PSAT_DELETE = 2164,
    IDC_PSAT_APPEND = 2160,
    // The gas-mixture dialog (row i: combo 12002 + i, percentage 12007 + i,
    // its unit 12012 + i).
    IDC_MIX_GAS_FIRST = 12002,
    IDC_MIX_PERCENT_FIRST = 12007,
    IDC_MIX_PERCENT_UNIT_FIRST = 12012,
    IDC_MIX_NOT_100 = 12017,
    IDC_MIX_UNKNOWN_MARK = 12018,
    IDC_MIX_CHANGED_MARK = 12019,
    IDC_MIX_UNKNOWN_LEGEND = 12020,
    IDC_MIX_CHANGED_LEGEND = 12021,
    // Strings.
    IDS_ADS_ERROR_QUESTION = 4041,
    IDS_ADS_IMPORT_BUTTON = 4811,
    IDS_ADS_CONSTANTS_DIFFER = 8180,
    IDS_ADS_IMPORT_TITLE = 8190,
    IDS_ADS_EXPORT_TITLE = 8191,
    IDS_ADS_IMPORT_STATUS_BASE = 8198,
    IDS_MIX_KEEP_CHANGES = 24021,
    IDS_MIX_DUPLICATE = 24022,
    IDS_ADS_EMPTY_GAS_LIST = 24023,
    IDS_MIX_UNKNOWN_GAS = 24024,
    IDS_MIX_CHANGED_GAS = 24025,
};

// The location of the adsorptive files (file kind 0 of the file subsystem:
// the folder of samples, methods and adsorptives); without a file subsystem
// the folder the record's provider names.
CDataLocation* GetAdsorptiveLocation();

// The grid of the saturation-pressure table editor belongs to the analysis
// conditions' table grids, which sit above this library: the program hands
// its creator over at start-up.
using PSatGridCreator = CZVGridSubEditor* (*)(CZVBaseView* pOwner, UINT nGridId, CPSatTable* pTable);
void SetPSatGridCreator(PSatGridCreator pCreator);
PSatGridCreator GetPSatGridCreator();

// Lets the adsorptive record open its full editor and novice sub-editor;
// called once at start-up.
void InstallAdsorptiveEditors();
