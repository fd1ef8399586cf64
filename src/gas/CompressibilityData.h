#pragma once
// CCompressibilityData: the reader of the fluid-property model as older
// programs stored it, in separate records of the container file: a main
// record under the part's code (the grids and the per-temperature tables)
// and nine segment records (code + 1 .. code + 9) with the rows of the Z
// table. The owner (an adsorptive record or collected data of an older
// version) creates the part, reads it once into its compressibility
// container and destroys it; these records are never written.
//
// Main record (versions 1 to 6): a text (versions 3 to 6; in version 2 only
// when a string record follows, else the record reads as version 3),
// pressures, temperatures, then psat, gamma, vliquid (version 3 and later),
// then the use flag: a byte (version 4, non-zero means 1) or a u16
// (versions 5 and 6).
//
// Segment record (version 1): u16 rows and u16 columns of the Z table
// (segment 0 only), u16 count of rows in the segment, u16 first row, then
// the rows (each an i32 count and the doubles). Segments 0 to 7 hold
// rows / 9 rows each, segment 8 the rest. Segments 4 to 8 may be missing.
//
// Everything is checked before it is used: the per-temperature tables must
// hold one value per temperature, the table's shape must match the grids,
// a segment must lie inside the table and each row must hold one value per
// temperature. A record that does not is refused (its read fails).
#include <istream>
#include <memory>
#include <ostream>
#include <vector>

#include "gas/CompressibilityDataContainer.h"
#include "platform/Types.h"
#include "storage/CoordSubset.h"

class CCompressibilityData : public CCoordSubset {
public:
    static constexpr int kSegmentCount = 9;
    // The first segment that a file may lack.
    static constexpr int kFirstOptionalSegment = 4;
    // Codes of the older parts in adsorptive files and in sample files.
    static constexpr WORD kAdsorptiveCode = 1090;
    static constexpr WORD kCollectedDataCode = 1600;

    class CCompressibilitySegment : public CCoordSubset {
    public:
        CCompressibilitySegment(CCompressibilityData* pOwner, int index);
        ~CCompressibilitySegment() override;

        WORD GetCode() const override;
        // Does nothing: a segment that is not read changes nothing.
        void SetDefaults() override;
        DWORD GetSize() const override;
        WORD ReadData(std::istream& is) override;
        // Never written: 0.
        WORD WriteData(std::ostream& os) override;

        int GetIndex() const { return m_nIndex; }

    private:
        CCompressibilityData* m_pOwner;
        int m_nIndex;
    };

    // A part nested in the owner, filling `container`, with the record code
    // `code`; it creates its nine segments.
    CCompressibilityData(CCoordSubset* pOwner, CCompressibilityDataContainer* pContainer, WORD code);
    ~CCompressibilityData() override;

    WORD GetCode() const override { return m_nCode; }
    // The own record, then the segments in index order. A missing segment
    // 4 to 8 is skipped; another segment that fails counts as read when the
    // owner's record version is below 7, otherwise the reading fails there.
    WORD ReadParts(CSubsetFile* pFile) override;
    // Never written: 0.
    WORD WriteParts(CSubsetFile* pFile) override;

    // The container's defaults.
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return 6; }

    // The version of the owner's record, which decides whether a failed
    // segment counts as read.
    void SetOwnerVersion(BYTE version) { m_nOwnerVersion = version; }
    BYTE GetOwnerVersion() const { return m_nOwnerVersion; }

    CCompressibilityDataContainer& GetContainer() { return *m_pContainer; }
    const CCompressibilitySegment& GetSegment(int index) const { return *m_Segments[std::size_t(index)]; }

    // The rows of a table of `rows` rows that segment `index` holds.
    static void GetSegmentRows(DWORD rows, int index, DWORD& first, DWORD& count);

private:
    CCompressibilityDataContainer* m_pContainer;
    WORD m_nCode;
    BYTE m_nOwnerVersion = 0;
    std::vector<std::unique_ptr<CCompressibilitySegment>> m_Segments;
};
