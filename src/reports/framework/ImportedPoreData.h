#pragma once
// Imported pore-size distributions: distributions measured elsewhere
// (typically by a mercury porosimeter) and brought in as text, kept in
// order in a sample's report options (at most 25) and drawn by the
// pore-size reports as extra curves, converted to the kind of the plot.
//
// CDistributionDataSet: sizes (pore diameters or widths, Å, from the
// largest down) and one incremental pore volume (cm³/g) per size; the
// volume at index i (i >= 1) belongs to the pores between size i - 1 and
// size i, the one at index 0 to the largest size.
//
// Records (little-endian):
//   CImportedPoreDataSet, version 1:  name (CStr record), sizes and volumes
//                                     each as i32 count + count doubles
//   CImportedPoreDataSetList, v1:     u32 count (at most 25), then each data
//                                     set's record with its version byte
// A list record whose count is above 25, or a data set whose counts are
// negative or differ, fails to read: the list is empty.
//
// Text layouts (narrow text, Windows-1252, lines of at most 999 bytes; a
// longer line ends the text):
//   generic (files):      "name (size unit, volume unit, kind)" then
//                         "size volume" lines
//   porosimeter report:   a title line naming "Intrusion" or "Extrusion",
//   (clipboard)           a column header "Diameter (um) ... Intrusion (ml/g)"
//                         (or "Radius"), then the number lines
// Size units "A", "nm", "um" (any case); volume units "cm³/g", "cm3/g",
// "ml/g"; kinds "cumulative", "incremental".
#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

#include "core/DataContainer.h"
#include "core/Str.h"
#include "platform/Types.h"

class CRSGraphCurveData;

// The kind of distribution a plot wants.
class CDistributionKind {
public:
    enum EKind : std::int32_t { CUMULATIVE = 0, INCREMENTAL = 1, DIFFERENTIAL = 2, LOG_DIFFERENTIAL = 3 };
    explicit CDistributionKind(std::int32_t nKind = CUMULATIVE) : m_nKind(nKind) {}
    // Horvath-Kawazoe and MP: 0 cumulative, 1 differential.
    static CDistributionKind FromTwoWay(int nCode);
    // BJH and Dollimore-Heal: 0 cumulative, 1 differential, 2 log differential.
    static CDistributionKind FromThreeWay(int nCode);
    // DFT graph quantities: 5 cumulative, 6 incremental, 7 log
    // differential, 10 differential.
    static CDistributionKind FromDFT(int nType);
    std::int32_t Get() const { return m_nKind; }

private:
    std::int32_t m_nKind;
};

// Cumulative values to increments, in place: rising values give
// r[0] = c[0], r[i] = c[i] - c[i-1]; falling ones r[n-1] = c[n-1],
// r[i] = c[i] - c[i+1]. False (values unchanged) when neither the rises
// nor the falls outnumber the other steps together.
bool CumulativeToIncremental(std::vector<double>& values);

class CDistributionDataSet {
public:
    CDistributionDataSet() = default;
    CDistributionDataSet(std::vector<double> sizes, std::vector<double> volumes)
        : m_aSizes(std::move(sizes)), m_aVolumes(std::move(volumes))
    {
    }

    const std::vector<double>& GetSizes() const { return m_aSizes; }
    const std::vector<double>& GetVolumes() const { return m_aVolumes; }

    // The distribution as the kind asks (sizes in Å). Cumulative: running
    // sums from the largest size, or from the smallest; differential kinds:
    // one point per interval at its midpoint, v[i+1] over the width (or
    // log10 of the sizes' ratio), or with `bSmoothed` the smoothed
    // derivative of the cumulative curve. An interval of equal sizes gives
    // no point. False for no points or an unknown kind.
    bool Convert(std::vector<double>& x, std::vector<double>& y, const CDistributionKind& kind, bool bFromLargest,
                 bool bSmoothed) const;

protected:
    std::vector<double> m_aSizes;
    std::vector<double> m_aVolumes;
};

class CImportedPoreDataSet : public CDistributionDataSet, public CDataContainer {
public:
    CImportedPoreDataSet() = default;
    CImportedPoreDataSet(const CStr& name, std::vector<double> sizes, std::vector<double> volumes)
        : CDistributionDataSet(std::move(sizes), std::move(volumes)), m_strName(name)
    {
    }

    // Empties the name; the arrays stay.
    void SetDefaults() override { m_strName.Empty(); }
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    const CStr& GetName() const { return m_strName; }
    void SetName(const CStr& name) { m_strName = name; }

    // Empties the curve's x and y columns and fills them with the converted
    // distribution, x in the display unit of small lengths.
    void FillCurve(CRSGraphCurveData& curve, const CDistributionKind& kind, bool bFromLargest, bool bSmoothed) const;

private:
    CStr m_strName;
};

class CImportedPoreDataSetList : public CDataContainer {
public:
    static constexpr std::size_t kMaxSets = 25;

    void SetDefaults() override { m_aSets.clear(); }
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    std::size_t GetCount() const { return m_aSets.size(); }
    bool IsFull() const { return m_aSets.size() >= kMaxSets; }
    const CImportedPoreDataSet& GetAt(std::size_t i) const { return m_aSets.at(i); }
    CImportedPoreDataSet& GetAt(std::size_t i) { return m_aSets.at(i); }
    // False when the list is full.
    bool Append(CImportedPoreDataSet set);
    void RemoveAt(std::size_t i);

    // Opens the list dialog (registered by the editors library) over the
    // list; true when closed with OK. Cancel undoes every change.
    bool Edit(void* pParentView);
    // Imports the clipboard text of the window in the porosimeter layout
    // (through the registered paste handler); true when data sets were
    // added.
    bool PasteFromClipboard(void* pWindow);

private:
    std::vector<CImportedPoreDataSet> m_aSets;
};

// The dialogs of the list, registered by the editors library: the list
// dialog (true on OK) and the clipboard paste (true when sets were added).
using ImportedListDialog = bool (*)(CImportedPoreDataSetList& list, void* pParentView);
using ImportedListPaste = bool (*)(CImportedPoreDataSetList& list, void* pWindow);
void SetImportedListDialog(ImportedListDialog pDialog);
void SetImportedListPaste(ImportedListPaste pPaste);

// The parser of the generic layout; CMerivonParser reads the porosimeter's
// report. Codes of ParseDataSet: 0 stored, nothing follows; 1 stored, more
// follows; 2 stored, cut at 10000 pairs; 3 fewer than 2 pairs; 4 cumulative
// values neither rising nor falling; 5 no header; 6 stream position lost;
// 7 sizes neither rising nor falling; 8 size unit; 9 volume unit; 10 kind.
class CImportedPoreDataParser {
public:
    static constexpr std::size_t kMaxLine = 999;
    static constexpr std::size_t kMaxPairs = 10000;

    enum ECode : WORD {
        CODE_LAST = 0, CODE_MORE = 1, CODE_CUT = 2, CODE_TOO_FEW = 3, CODE_NOT_CUMULATIVE = 4, CODE_NO_HEADER = 5,
        CODE_POSITION = 6, CODE_ORDER = 7, CODE_SIZE_UNIT = 8, CODE_VOLUME_UNIT = 9, CODE_KIND = 10,
    };

    struct SHeader {
        CStr name;
        CStr sizeUnit;
        CStr volumeUnit;
        CStr kind;
        bool bDiameter = true;
        std::streamoff blockEnd = -1;   // -1: the text has no further block
    };

    virtual ~CImportedPoreDataParser();
    // Finds the next header; false when there is none.
    virtual bool ReadHeader(std::istream& is, SHeader& header);
    virtual CStr GetFormatDescription() const;

    WORD ParseAll(std::istream& is, CImportedPoreDataSetList& list, CStr& message, const CStr& source);
    WORD ParseDataSet(std::istream& is, CImportedPoreDataSetList& list);

    // One line of the text as wide text (Windows-1252), without its line
    // end; false at the end of the text or at a line longer than 999 bytes.
    static bool ReadLine(std::istream& is, CStr& line);
    // Size unit to its factor into Å (0 when refused).
    static double SizeFactor(const CStr& unit);
    static bool IsVolumeUnit(const CStr& unit);
    // 0 cumulative, 1 incremental, -1 refused.
    static int KindOf(const CStr& kind);

protected:
    // The block end after an accepted header line, the stream left just
    // after that line.
    static std::streamoff FindBlockEnd(std::istream& is);
};

class CMerivonParser : public CImportedPoreDataParser {
public:
    bool ReadHeader(std::istream& is, SHeader& header) override;
    CStr GetFormatDescription() const override;
};
