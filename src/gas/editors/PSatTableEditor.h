#pragma once
// PSatTableEditor: the editor view of an adsorptive's saturation-pressure
// table in a child frame of the adsorptive's file frame: the points in a
// grid (CPSatVTTable, handed over at start-up) with insert, delete and
// append buttons. Its title carries the adsorptive's name. It asks its data
// source for the state bits when it opens (code request 4) and tells it when
// it is modified and when it goes (code request 6).
#include "core/FileSpec.h"
#include "core/Str.h"
#include "ui/Editor.h"

class CCoordSubset;
class CPSatTable;
class CZVButtonField;
class CZVGridSubEditor;

class PSatTableEditor : public CZVIEditor {
public:
    enum : LONG { REQ_OPENED = 4, REQ_MODIFIED = 6 };

    PSatTableEditor(CCoordSubset* pSource, CPSatTable* pTable, CContainer* pFrame, const CStr& strName, Hub* pHub,
                    const CFileSpec* pFileSpec);
    ~PSatTableEditor() override;

    void SetModified(bool bModified) override;
    void OnDestroy() override;

    CZVGridSubEditor* GetGrid() const { return m_pGrid; }
    CPSatTable* GetTable() const { return m_pTable; }

private:
    void SendCode(LONG nCode);

    CCoordSubset* m_pSource;
    CPSatTable* m_pTable;
    CZVGridSubEditor* m_pGrid = nullptr;
    bool m_bToldDestroyed = false;
};
