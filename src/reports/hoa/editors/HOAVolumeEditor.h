#pragma once
// The quantity-list editor of the heat-of-adsorption dialog (form 11157):
// the ascending list of quantities adsorbed at which isosteres are taken,
// edited in place in a one-column grid, with insert, delete, clear and
// append buttons, an even range fill (form 11158), and "*.QNT" files.
// Cancel gives the list back as it was when the editor opened; OK is
// refused with message 4043 while a typed value is out of order.
#include <vector>

#include "analysiscond/AnalysisCondValues.h"
#include "core/FormattedNumeric.h"
#include "core/Str.h"
#include "ui/MessageFormDlg.h"
#include "ui/ZVGridSubEditor.h"

class CHOAVolumeEditor;

enum : UINT {
    IDD_HOA_VOLUME_EDITOR = 11157,
    IDD_HOA_VOLUME_RANGE = 11158,
    IDC_HOAVOL_GRID = 150,
    IDC_HOAVOL_RANGE = 151,
    IDC_HOAVOL_SAVE = 152,
    IDC_HOAVOL_LOAD = 153,
    IDC_HOARANGE_START = 170,
    IDC_HOARANGE_END = 171,
    IDC_HOARANGE_POINTS = 172,
    IDC_HOARANGE_START_UNIT = 173,
    IDC_HOARANGE_END_UNIT = 174,
};

enum : UINT {
    IDS_HOA_INVALID_ENTRY = 4043,
    IDS_HOA_QUANTITY_HEADING = 9062,
    IDS_HOA_QUANTITY_STATUS = 9064,
    IDS_HOA_LOAD_LIST_TITLE = 9120,
    IDS_HOA_SAVE_LIST_TITLE = 9122,
};

// The file chooser on the parameter-file folder with the preset (1 open,
// 2 save), the title and the mask; the chosen path, empty after Cancel.
CStr ChooseHOAFile(CWnd* pOwner, LONG nPreset, UINT nTitleId, const char16_t* pszMask);

// The grid of the quantity list: one numeric column, one row per value;
// it edits the owner's list (not owned) directly.
class CHOAVolumeGrid : public CZVGridSubEditor {
public:
    CHOAVolumeGrid(CZVBaseView* pOwner, UINT nID, std::vector<double>* pList);

    void SetUpColumns() override;
    // The text is stored at once; it is accepted when it lies strictly
    // between the values shown above (-1 for the first row) and below
    // (10000 for the last row).
    bool ValidateCell(int nRow, int nCol, const CStr& strText, bool& bShowError) override;
    void StoreCell(int nRow, int nCol, const CStr& strText) override;
    bool InsertRow(int nRow) override;
    bool DeleteRow(int nRow) override;
    void DeleteAllRows() override;
    bool AppendRow() override;

    // Every value into its row (the placeholder into an empty list); the
    // whole data range selected.
    void Refresh() override;
    // A value at its sorted place; false for a full list.
    bool AddValue(double v);
    double GetValue(int i) const { return (*m_pList)[static_cast<std::size_t>(i)]; }
    int GetValueCount() const { return static_cast<int>(m_pList->size()); }
    // The placeholder alone, refreshed.
    void Reset();
    void FillRange(double a, double b, unsigned n);

private:
    void FillRow(int nRow);
    std::vector<double>* m_pList;
    int m_nMaxValues;
};

// The range dialog (form 11158): start and end (start not above end) and
// the number of points (2 to 1000), on working copies.
class CHOAVolumeRangeEditor : public CMessageFormDlg {
public:
    CHOAVolumeRangeEditor(CWnd* pOwner, double dStart, double dEnd, unsigned short nPoints);
    ~CHOAVolumeRangeEditor() override;

    double GetStart() const { return m_Start.GetValue(); }
    double GetEnd() const { return m_End.GetValue(); }
    unsigned short GetPoints() const { return m_Points.GetValue(); }

private:
    DVolumeAds m_Start;
    DVolumeAds m_End;
    UINVolumePoints m_Points;
};

class CHOAVolumeEditor : public CMessageFormDlg {
public:
    CHOAVolumeEditor(CWnd* pOwner, std::vector<double>* pList);
    ~CHOAVolumeEditor() override;

    BOOL OnInitDialog() override;
    // Message 4043 and the dialog stays open while the list is out of order.
    bool OnOKProcessing() override;
    // The list as it was at opening.
    bool OnCancelProcessing() override;

    // The buttons (click handlers; each answers 1).
    int OnRange(zEvent* pEvt);
    int OnSaveList(zEvent* pEvt);
    int OnLoadList(zEvent* pEvt);

    // What the range dialog gives, then the fill.
    void ApplyRange(double dStart, double dEnd, unsigned short nPoints);
    // Writes the list to the file; message 9112 when it cannot be written.
    bool SaveListPath(const CStr& path);
    // Reads the file into the list; 9112 when it cannot be opened, 9113
    // when it cannot be read to its end (the values before stay).
    bool LoadListPath(const CStr& path);

    CHOAVolumeGrid* GetGrid() const { return m_pGrid; }
    double GetRangeStart() const { return m_dRangeStart; }
    double GetRangeEnd() const { return m_dRangeEnd; }
    unsigned short GetRangePoints() const { return m_nRangePoints; }

private:
    std::vector<double>* m_pList;
    std::vector<double> m_Copy;
    CHOAVolumeGrid* m_pGrid = nullptr;
    double m_dRangeStart;
    double m_dRangeEnd;
    unsigned short m_nRangePoints;
};
