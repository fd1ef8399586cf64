/*
 * Sets, reads, writes and converts the plot options of a BJH report; the part shared with other
 * plots is handled first, then the x axis and plot kind that end the record.
 */
#include "reports/mesopore/PoreColumns.h"

using namespace NBinaryIO;

void CBJHPlotData::SetDefaults()
{
    OverlayPlotData::SetDefaults();
    m_nXAxis = BJH_X_LOG;
    m_nPlotKind = BJH_PLOT_CUM_VOLUME;
}

WORD CBJHPlotData::ReadData(std::istream& is)
{
    WORD axis = 0;
    if (OverlayPlotData::ReadData(is) == 0 || !ReadU16(is, axis))
        return 0;
    m_nXAxis = static_cast<EPlotXAxisEnum>(axis);
    // A version 1 record ends at the axis, so the plot kind keeps the value it had.
    if (GetVersion() > 1) {
        WORD kind = 0;
        if (!ReadU16(is, kind))
            return 0;
        m_nPlotKind = kind;
    }
    return 1;
}

WORD CBJHPlotData::WriteData(std::ostream& os)
{
    if (OverlayPlotData::WriteData(os) == 0)
        return 0;
    return WriteU16(os, static_cast<WORD>(m_nXAxis)) && WriteU16(os, m_nPlotKind) ? 1 : 0;
}

void CBJHPlotData::ImportOldBlock(const BYTE* pBlock, std::size_t nSize)
{
    SOldPlotOptions old;
    if (!old.FromBlock(pBlock, nSize))
        return;
    ImportOldOptions(old);
    // Byte 1 is read only once FromBlock has accepted the block.
    m_nXAxis = pBlock[1] != 0 ? BJH_X_LINEAR : BJH_X_LOG;
}
