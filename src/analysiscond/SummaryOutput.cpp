#include "analysiscond/SummaryOutput.h"

#include "core/BaseUnits.h"
#include "core/Format.h"
#include "core/UnitTables.h"

CSummaryItem::~CSummaryItem() = default;
ISummaryPage::~ISummaryPage() = default;

namespace NSummary {

namespace {
constexpr UINT kTextYes = 3700;
constexpr UINT kTextNo = 3701;
} // namespace

CStr Text(UINT nStringId) { return CStr(nStringId); }

CStr YesNo(bool bFlag) { return CStr(bFlag ? kTextYes : kTextNo); }

void AddYesNoRow(ISummaryParamTable& table, UINT nLabelId, bool bFlag)
{
    table.AddRow(Text(nLabelId), YesNo(bFlag));
}

void AddResRow(ISummaryParamTable& table, UINT nLabelId, UINT nValueId)
{
    table.AddRow(Text(nLabelId), Text(nValueId));
}

void AddTextRow(ISummaryParamTable& table, UINT nLabelId, const CStr& strText)
{
    table.AddRow(Text(nLabelId), strText);
}

CStr DoubleText(double dValue, int nDecimals, const CStr& strUnit)
{
    CStr pattern = MakeFormat(CStr(u"%%0.%dlf")) % nDecimals;
    CStr text = MakeFormat(pattern) % dValue;
    if (!strUnit.IsEmpty()) {
        text.AppendChar(u' ');
        text.Append(strUnit);
    }
    return text;
}

void AddDoubleRow(ISummaryParamTable& table, UINT nLabelId, double dValue, int nDecimals,
                  const CStr& strUnit)
{
    table.AddRow(Text(nLabelId), DoubleText(dValue, nDecimals, strUnit));
}

CStr FormatId(UINT nStringId, const CStr& strArg1)
{
    return CStr(MakeFormatFromId(nStringId) % strArg1);
}

CStr FormatId(UINT nStringId, const CStr& strArg1, const CStr& strArg2)
{
    return CStr(MakeFormatFromId(nStringId) % strArg1 % strArg2);
}

CStr FormatId(UINT nStringId, const CStr& strArg1, const CStr& strArg2, const CStr& strArg3)
{
    return CStr(MakeFormatFromId(nStringId) % strArg1 % strArg2 % strArg3);
}

CStr PoUnitsLabel()
{
    return CBaseUnits::Instance().GetUnitLabel(CUnitList(GasPo_T::Instance()), 1);
}

} // namespace NSummary
