#pragma once
// The free space of a sample's collected data: as entered from the analysis
// conditions, as measured by the analyzer, or as calculated from the sample
// tube; the non-ideality factor, the port-volume offset and the method by
// which the gas left in the free space is computed. Every quantity adsorbed
// that a report shows comes from ComputeAmountAdsorbed.
//
// Free-space values are volumes reduced to 273.15 K (see FreeSpaceGas.h).
// The measured values never include the port-volume offset: it is taken off
// when they are stored and added back by the gas-amount operations.
//
// Modes (EnumFreeSpaceType, shared with the free-space options):
//   0, 1, 6  measured warm and cold (1: seeded from the conditions)
//   2        entered warm and cold
//   3        the caller's fallback; the gas amount uses the quasi-equilibrium
//            points of the empty tube
//   4        calculated from the linked sample tube and the sample volume
//   5        cold = total free space less the sample volume; warm = 0
//   7        none: 0 and 0
// Records before version 7 knew no mode 1: a stored mode above 0 is raised
// by one on reading.
//
// Record (version 7, after the version byte; little-endian):
//    1 entered cold, 2 entered warm, 3 non-ideality factor (from version 3),
//    4 measured cold, 5 measured warm (doubles), 6 the stored tube data, 7 the
//    quasi-equilibrium table (each a record with its own version byte),
//    8 u16 mode, 9 i16 warm measured, 10 i16 cold measured, 11 u16 warm tag,
//   12 u16 cold tag, 13 i16 stored-tube flag, 14 u16 spare word, 15 total free
//   space (double, from version 2), 16 port-volume offset (double, from
//   version 4), 17 i16 non-ideality-factor flag (from version 6; in version 5
//   only in files of the family kMethodFlagModel, otherwise capability 1056
//   decides).
// A version-4 record of a file with capability 1037 holds the whole port
// volume, of which the standard 2.77 cm³ was part of the free space already.
//
// A gas amount that cannot be computed is NaN, never a plausible number:
// callers leave such points out.
#include <cstddef>
#include <istream>
#include <ostream>

#include "analysiscond/FreeSpaceType.h"
#include "analysiscond/LinkSubsetOptions.h"
#include "collecteddata/QuasiCorvaleTable.h"
#include "collecteddata/SampleTubeData.h"
#include "core/DataContainer.h"
#include "core/FormattedNumeric.h"
#include "core/Str.h"
#include "platform/Types.h"

class Table2D;
class CReportModel;
class CReportTypeData;
class CReportDataItemBase;

class CGasCollFreespace : public CDataContainer, public CLinkSubsetOptions {
public:
    static constexpr BYTE kVersion = 7;

    // Capability codes the part consults.
    enum : LONG {
        CAP_FULL_FORM = 1032,
        CAP_PORT_VOLUME = 1037,
        CAP_METHOD_FLAG = 1056,
    };
    // The port volume that the free space of older files held already.
    static constexpr double kBasePortVolume = 2.77;
    // The model identifier of the instrument family whose version-5 records
    // carry the non-ideality-factor flag.
    static constexpr const char16_t* kMethodFlagModel = u"Halden-FP";
    // Dialog templates of the free-space editor.
    static constexpr WORD kFormFull = 12162;
    static constexpr WORD kFormPortVolume = 12161;
    static constexpr WORD kFormPlain = 12155;

    // Built on the owning collected data, whose file's capabilities and type
    // name apply.
    explicit CGasCollFreespace(CCoordSubset* pCollectedData = nullptr);
    CGasCollFreespace(const CGasCollFreespace&) = delete;
    CGasCollFreespace& operator=(const CGasCollFreespace&) = delete;
    ~CGasCollFreespace() override;

    // ---- data container ---------------------------------------------------------------
    // Entered and measured values 1, non-ideality 0.000062, offset 0, the
    // method flag from capability 1056, mode 2, flags, tags and words 0,
    // total 0, the tube data's and the table's own defaults. The tube link
    // and the mode-1 marker stay.
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }

    // ---- set by the sample and the analysis run -------------------------------------------
    // Takes the entered values, the factor and the mode; mode 1 also
    // overwrites the measured values (their flags stay). With capability
    // 1037 the offset becomes the port volume less 2.77 (0 for no port
    // volume).
    void SetConditions(WORD mode, double cold, double warm, double nonIdeality, const DPortVolume& portVolume);
    void SetConditionsAndMethod(WORD mode, double cold, double warm, BYTE bUseFactor, double nonIdeality,
                                const DPortVolume& portVolume);
    void LinkSampleTube(const CSampleTubeData* pTube);
    // Each stores the value less the port-volume offset, its tag and its
    // measured flag.
    void SetMeasuredCold(double volume, WORD tag);
    void SetMeasuredWarm(double volume, WORD tag);

    // ---- queries ------------------------------------------------------------------------
    // The linked tube's factor in mode 4 with a tube of tube mode 1, else the
    // own.
    DNonIdeality GetNonIdeality() const;
    DPortVolume GetPortVolume() const { return m_PortVolume; }
    bool UsesNonIdealityFactor() const { return m_bUseNonIdealityFactor != 0; }
    WORD GetMode() const { return m_eMode; }
    bool IsLinkedToTube() const { return m_bTubeLinked != 0; }
    bool IsMode1Marked() const { return m_bMode1Marker != 0; }

    // The warm and cold free space of a mode for a sample of mass m and
    // density rho at the ambient and analysis temperatures. Mode 3 takes
    // the fallback mode (3 counting as 7); a mode above 7 leaves the outputs
    // as they are.
    void GetFreeSpaceOfMode(WORD mode, double& warm, double& cold, double mass, double density, double ambientT,
                            double analysisT, WORD fallback) const;
    // The own mode with fallback 2.
    void GetCurrentFreeSpace(double& warm, double& cold, double mass, double density, double ambientT,
                             double analysisT) const;
    // The own mode with fallback 7, and the mode's text.
    void GetFreeSpaceWithText(double ambientT, double analysisT, double mass, double density, double& warm,
                              double& cold, CStr& text) const;
    // The text of the own mode; empty above 7. Modes 0, 1 and 6 read
    // "not measured" (24345) until both measured flags are set.
    CStr GetModeText() const;
    UINT GetModeTextId() const;

    // From the linked tube: its own free space less the sample (tube modes
    // other than 0), or from its zone volumes; the entered values without a
    // tube.
    void ComputeTubeFreeSpace(double& warm, double& cold, double sampleVolume, double warmT, double coldT) const;
    // The empty tube of the stored tube data (with the stored-tube flag),
    // else the linked tube without a sample at 298 K.
    void ComputeStoredTubeFreeSpace(double& warm, double& cold, double coldT) const;
    // Mode 5.
    void ComputeTotalFreeSpace(double& warm, double& cold, double mass, double density, double T) const;

    // The quantity adsorbed of an amount recorded at P (cm³ STP): the amount
    // less the gas in the free space. The quasi-equilibrium path (mode 3
    // with points and a linked tube) scales the empty tube's amount at the
    // point's tag; otherwise the free space of the own mode (fallback 4)
    // plus the port-volume offset gives the gas, by the non-ideality factor
    // (with the method flag) or by the fluid-property model, whose
    // liquid-density term is ell. NaN when the model has no value at
    // (P, analysisT), when the quasi-equilibrium pressure is 0, or whenever
    // the result would not be finite.
    double ComputeAmountAdsorbed(double amount, double P, WORD tag, double alpha, double ambientT, double analysisT,
                                 double mass, double density, double fsFactor, double correction, bool bSimple,
                                 const Table2D& model, double ell) const;
    // The inverse for a quantity per gram q: the amount recorded that gives
    // q x mass adsorbed (no quasi-equilibrium path; a model without a value
    // counts as the ideal gas). NaN when the result would not be finite.
    double ComputeAmountRecorded(double q, double P, double alpha, double ambientT, double analysisT, double mass,
                                 double density, double fsFactor, double correction, bool bSimple,
                                 const Table2D& model) const;

    // ---- copies from the stored collected data ------------------------------------------------
    // The mode, the entered values, the method flag, the factor, the
    // stored-tube flag, the stored tube data and the offset.
    void CopyConditionsFrom(const CGasCollFreespace& other);
    // The measured flags, values and tags, the quasi-equilibrium table, the
    // spare word and the total free space; 0 (nothing to announce).
    WORD CopyMeasurementsFrom(const CGasCollFreespace& other);

    // The table of quasi-equilibrium points, then the stored tube data's
    // items; returns the last item.
    CReportDataItemBase* AddReportItems(CReportModel& report, CReportTypeData& page, CReportDataItemBase* pAfter,
                                        bool bShowLabels) const;

    // ---- older analyzers' records ---------------------------------------------------------
    // The free space of an older record as the import hands it over (offsets
    // into the record, single-precision floats). A record too short for the
    // fields it needs gives no measured values (both flags 0). Each ends
    // with the total free space 0 (not the "*.VQT" one), the table emptied,
    // the spare word and the offset 0.
    void TakeOlderSiValues(const unsigned char* pRecord, std::size_t nBytes);
    void TakeOlderSmValues(const unsigned char* pRecord, std::size_t nBytes);
    void TakeOlderSkValues(const unsigned char* pRecord, std::size_t nBytes);
    void TakeOlderVqtValues(const unsigned char* pRecord, std::size_t nBytes);

    // 12162 with capability 1032, else 12161 with 1037, else 12155.
    WORD GetEditorTemplateId() const;

    // ---- members --------------------------------------------------------------------------
    WORD m_eMode = FREESPACE_ENTERED;
    DFreespaceVolume m_EnteredCold;
    DFreespaceVolume m_EnteredWarm;
    std::int16_t m_bUseNonIdealityFactor = 0;
    DNonIdeality m_NonIdeality;
    std::int16_t m_bWarmMeasured = 0;
    std::int16_t m_bColdMeasured = 0;
    DFreespaceVolume m_MeasuredCold;
    DFreespaceVolume m_MeasuredWarm;
    WORD m_nWarmTag = 0;
    WORD m_nColdTag = 0;
    std::int16_t m_bStoredTube = 0;
    CSampleTubeData m_StoredTube;
    CQuasiCorvaleTable m_QuasiTable;
    WORD m_nSpare = 0;
    double m_dTotalFreeSpace = 0.0;
    DPortVolume m_PortVolume;

private:
    // The type name (attribute 0) of the owner's file; empty without one.
    CStr GetOwnerTypeName() const;
    void FinishOlderValues();

    BYTE m_bMode1Marker = 0;
    std::int16_t m_bTubeLinked = 0;
    const CSampleTubeData* m_pSampleTube = nullptr;
};
