#pragma once
// The user-defined thickness curve's editor: the curve's name, its points
// in a two-column grid (relative pressure, thickness) kept in order by the
// table's rules, insert, delete, clear and append buttons, and the import
// and export of "*.THK" files. A file is imported whole or not at all.
// Every change is passed to the parent editor.
#include "core/Str.h"
#include "ui/Editor.h"
#include "ui/ZVGridSubEditor.h"

class CTCurveFileEditor;
class IParamEditorParent;
class UserDefinedEquation;

enum : UINT {
    IDD_TCURVE_EDITOR = 11150,
    IDC_TCURVE_GRID = 100,
    IDC_TCURVE_IMPORT = 101,
    IDC_TCURVE_EXPORT = 102,
    IDC_TCURVE_NAME = 103,
    IDC_TCURVE_NAME_LABEL = 104,
};

class CTCurveTable : public CZVGridSubEditor {
public:
    CTCurveTable(CTCurveFileEditor* pEditor, UINT nGridId, UserDefinedEquation* pCurve);

    void SetUpColumns() override;
    bool ValidateCell(int nRow, int nCol, const CStr& strText, bool& bShowError) override;
    void StoreCell(int nRow, int nCol, const CStr& strText) override;
    bool InsertRow(int nRow) override;
    bool DeleteRow(int nRow) override;
    void DeleteAllRows() override;
    bool AppendRow() override;

    // Shows every point (the floor point for a curve without points).
    void Refill();
    // Marks the editor modified and tells its parent.
    void NotifyChanged();

    // The chooser, then ImportPath / ExportPath; 1 when a file was chosen.
    int ImportFile(zEvent* pEvt);
    int ExportFile(zEvent* pEvt);
    // Reads the file into the curve; a file that cannot be read (7003) or is
    // not a good thickness file (7005) is said and changes nothing.
    bool ImportPath(const CStr& path);
    // Writes the curve; a file that cannot be written is said (7008).
    bool ExportPath(const CStr& path);

private:
    void FillRow(int nRow);
    CTCurveFileEditor* m_pEditor;
    UserDefinedEquation* m_pCurve;
};

class CTCurveFileEditor : public CZVIEditor {
public:
    // pHub and pFileSpec: the report file the parent edits (its state
    // rules the fields); none for a curve outside a file.
    CTCurveFileEditor(CContainer* pFrame, UserDefinedEquation* pCurve, IParamEditorParent* pParent,
                      Hub* pHub = nullptr, const CFileSpec* pFileSpec = nullptr);
    ~CTCurveFileEditor() override;

    void RefreshFromInterface() override;
    void NotifyParent();
    void SetCurveName(const CStr& name);

    CTCurveTable* GetTable() const { return m_pTable; }
    UserDefinedEquation* GetCurve() const { return m_pCurve; }

private:
    UserDefinedEquation* m_pCurve;
    IParamEditorParent* m_pParent;
    CTCurveTable* m_pTable = nullptr;
    CZVField* m_pName = nullptr;
};
