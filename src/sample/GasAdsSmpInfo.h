#pragma once
// CGasAdsSmpInfo: the sample information of a gas-adsorption sample (data
// id 301), the first part of every sample file. It adds the three user
// parameters and links to the sample's log and tube parts.
//
// Record: the base record (version 18), one byte sub-version (written 2),
// then the user-parameter list's record with its version byte; the list is
// written only when the base record was written without a stream failure.
// Records of versions 13 to 17 carry the sub-version and the list as well;
// versions up to 12 have neither. Before version 18 the mass block was not
// a record of its own: with sub-version 2 a u16 mass-type word (1 = by
// difference) and the mass, tare and gross masses (64-bit floats) follow the
// list.
#include <cstddef>
#include <istream>
#include <ostream>
#include <vector>

#include "collecteddata/CollectedDataLinks.h"
#include "sample/SampleInformationBase.h"
#include "sample/UserParameter.h"

class CSampleLog;
class CSampleTube;
class CReportModel;
class CReportTypeData;
class CReportDataItemBase;

class CGasAdsSmpInfo : public CSampleInformationBase, public ICollectedSampleInfo {
public:
    static constexpr WORD kDataId = 301;

    // The kinds of older sample records ImportLegacyRecord takes.
    enum ELegacyKind { LEGACY_SI, LEGACY_SM, LEGACY_SK };

    // A nested part of the sample: built with its defaults, then attached to
    // the sample's file (which reads the stored record when there is one).
    explicit CGasAdsSmpInfo(CCoordSubset* pOwner);
    // A free-standing part with its defaults and no file.
    explicit CGasAdsSmpInfo(CFileManager* pManager = nullptr);
    ~CGasAdsSmpInfo() override;

    WORD GetCode() const override { return kDataId; }
    // No frame of its own: it is edited inside its sample's editors.
    bool HasEditorFrame() const override { return false; }

    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    CSampleMass& GetSampleMassBlock() { return m_MassBlock; }
    const CSampleMass& GetSampleMassBlock() const { return m_MassBlock; }
    const DSampleMass& GetSampleMass() const { return m_MassBlock.m_Mass; }
    const DSampleDensity& GetSampleDensity() const { return m_MassBlock.m_Density; }

    // What the collected data takes: mass, density and the sample type as
    // its mode word (0 measured, 1 entered data).
    double GetCollectedSampleMass() const override { return GetSampleMass().GetValue(); }
    double GetCollectedSampleDensity() const override { return GetSampleDensity().GetValue(); }
    bool IsDensityShownAsZero() const override { return GetSampleDensity().DisplaysSame(0.0); }
    WORD GetCollectedModeWord() const override { return m_SampleType; }

    // The user parameters; in the secured mode their names and omit flags
    // are first taken from the settings file.
    CUserParameterList& GetUserParameterList();
    const CUserParameterList& GetUserParameterList() const;

    // The sample-information table of the options and summary reports,
    // linked below `pPrevious` and spanning 75 to 775: source name, the
    // prompts not omitted (captions only with bShowLabels), mass type, gross
    // and tare masses when by difference, mass, density, sample type, the
    // file's type and capability list, comment. Returns the table item.
    CReportDataItemBase* AddSummaryTable(CReportModel& model, CReportTypeData& page, CReportDataItemBase* pPrevious,
                                         bool bShowLabels) const;

    // Older data: prompt texts, sample type and mass of an older sample
    // record ("SI", "SM", "SK") or a "*.VQT" record. False, with nothing
    // changed, when the record is too short to hold the fields.
    bool ImportLegacyRecord(ELegacyKind kind, const std::vector<unsigned char>& record);
    bool ImportVqtRecord(const std::vector<unsigned char>& record);

    CSampleLog* m_pSampleLog = nullptr;     // not owned
    CSampleTube* m_pSampleTube = nullptr;   // not owned

private:
    mutable CUserParameterList m_UserParameters;
};
