#pragma once
// The sample tube part (record code 1021): the tube a sample sits in and how
// its free space is obtained. It is nested in every sample and method, and
// stands alone in sample-tube files ("*.STB", kind "SampTube").
//
// Record 1021: the part's version byte (1), then the complete tube-data
// record with its own version byte (see CSampleTubeData).
#include <istream>
#include <memory>
#include <ostream>

#include "collecteddata/SampleTubeData.h"
#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/Types.h"
#include "storage/CoordSubset.h"

class CSubEditor;
class CZVBaseView;

class CSampleTube : public CCoordSubset {
public:
    static constexpr WORD kDataId = 1021;
    static constexpr const char16_t* kFileMask = u"*.STB";
    // Attribute 2 of a sample-tube file.
    static constexpr const char16_t* kKindText = u"SampTube";

    // A part on its own file, read from it when the file holds the record.
    CSampleTube(CFileManager* pManager, const CFileSpec& fileSpec, LONG kind);
    // A part nested in a sample or method, read from the parent's file.
    explicit CSampleTube(CCoordSubset* pParent);
    ~CSampleTube() override;

    // The factory of data id 1021: the part on `fileSpec` through the
    // program's file manager.
    static std::unique_ptr<CCoordSubset> CreateSampleTube(const CFileSpec& fileSpec, LONG kind);
    static bool RegisterFactory();

    // ---- part ---------------------------------------------------------------------
    WORD GetCode() const override { return kDataId; }
    // The record; a root part then sets attributes 0, 1 "V01.00",
    // 2 "SampTube" and 4 (the description) and writes them. The result is
    // the record write's.
    WORD WriteParts(CSubsetFile* pFile) override;
    // The description of the tube.
    CStr GetName() const override { return m_Data.m_Description; }
    void SetName(const CStr& text) override { m_Data.m_Description = text; }
    CStr GetDescription() const { return GetName(); }
    void SetDescription(const CStr& text) { SetName(text); }
    WORD GetFormId() const { return m_Data.GetFormId(); }

    // ---- record -------------------------------------------------------------------
    void SetDefaults() override;
    DWORD GetSize() const override;   // 1 + the data's record
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return 1; }
    // The tube's table (title 8681) among a sample's parameters: the rows of
    // the tube data, seal type 1 as 9546 with capability 1043.
    CReportDataItemBase* AddExportItems(CReportTypeData* page, CReportModel* model, const CExportOpts* options,
                                        CReportDataItemBase* after) override;

    // ---- editors (made by the editor library, registered at start-up) ---------------
    // The full editor on the form of GetFormId in the frame; 0 when the form
    // does not exist. (OpenEditorFrame gives the part a frame when it
    // may be edited.)
    WORD Edit(CContainer* pContainer) override;
    // The field group of the tube values inside a view.
    CSubEditor* CreateEditor(CZVBaseView* pView);
    // The picker that loads the tube from another tube file, on a control of
    // a view.
    CSubEditor* CreateNoviceEditor(CZVBaseView* pView, UINT nControlId);
    // The class's row of the editor registry (core/EditorRegistry.h).
    struct SEditorHooks {
        WORD (*pEdit)(CSampleTube& tube, CContainer* pContainer) = nullptr;
        CSubEditor* (*pCreateEditor)(CSampleTube& tube, CZVBaseView* pView) = nullptr;
        CSubEditor* (*pCreateNovice)(CSampleTube& tube, CZVBaseView* pView, UINT nControlId) = nullptr;
    };

    CSampleTubeData& GetData() { return m_Data; }
    const CSampleTubeData& GetData() const { return m_Data; }

private:
    CSampleTubeData m_Data;
};
