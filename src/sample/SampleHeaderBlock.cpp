/*
 * Turns one sample into the texts, pairs and table cells of a report header. FillTop copes with a
 * sample that lacks report options, collected data or sample information, while Fill goes on from
 * it only when the data, the information and the analysis conditions are all present. Fill then
 * picks one of two pair groups by capability, adds the secured pairs when that mode is on, and
 * ends with the note, the comment lines and the preparation table. Apart from the program name and
 * a report time set beforehand, the values are fetched from the sample at each fill, and measured
 * values are formatted to text here before the header gets them.
 */
#include "sample/SampleHeaderBlock.h"

#include <algorithm>
#include <string>

#include "analysiscond/GasAdsAnalysisCond.h"
#include "collecteddata/GasAdsCollectedData.h"
#include "core/Defaults.h"
#include "core/Format.h"
#include "core/OptionKeys.h"
#include "core/SystemLog.h"
#include "core/UnitTables.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "reports/model/ReportHeaderData.h"
#include "reports/model/ReportTableData.h"
#include "sample/DegasCond.h"
#include "sample/GasAdsSample.h"
#include "sample/GasAdsSmpInfo.h"
#include "sample/ReportOptionsSlot.h"
#include "sample/SampleTube.h"
#include "runlink/CapabilityRegistry.h"
#include "storage/FileAttributes.h"
#include "storage/SubsetFile.h"

HALDEN_FORMATTED_VALUE_BODY(DTemperature, double)
TFormatter<double>& DTemperature::Formatter()
{
    // Function-local static: built on the first call and then shared by the DTemperature values
    // that ask for it, so the returned reference stays valid after the call.
    static TFormatter<double> s_formatter(10.0, 50.0, 25.0, SNumberFormat(5, 2, SNumberFormat::FIXED),
                                          SNumberFormat(0, 2, SNumberFormat::FIXED),
                                          CUnitList(AbsTemp_T::Instance()));
    return s_formatter;
}

IReportHeaderOptions::~IReportHeaderOptions() = default;

namespace {

// Labels and texts of the program's string table.
enum : UINT {
    IDS_COMMENT_PREFIX = 7455,
    IDS_ENTERED_DATA = 7456,
    IDS_MARKED = 7457,
    IDS_STARTED = 7460,
    IDS_ADSORPTIVE = 7461,
    IDS_COMPLETED = 7462,
    IDS_EQUILIBRATION = 7463,
    IDS_EQUILIBRATION_TIME = 7464,
    IDS_BATH_TEMPERATURE = 7465,
    IDS_REPORT_TIME = 7466,
    IDS_SATURATION_PRESSURE = 7467,
    IDS_THERMAL_CORRECTION = 7468,
    IDS_SAMPLE_MASS = 7469,
    IDS_COLD_FREE_SPACE = 7470,
    IDS_FREE_SPACE_TYPE = 7471,
    IDS_SAMPLE_DENSITY = 7472,
    IDS_HEADER_EVACUATION_RATE = 7473,
    IDS_INSTRUMENT_TYPE = 7474,
    IDS_WARM_FREE_SPACE = 7475,
    IDS_LOW_PRESSURE_DOSE = 7476,
    IDS_AUX_WORD = 7477,
    IDS_NOT_ENTERED = 7478,
    IDS_NONE = 7479,
    IDS_HEADER_YES = 7480,
    IDS_HEADER_NO = 7481,
    IDS_WARM_FREE_SPACE_2 = 7482,
    IDS_COLD_FREE_SPACE_2 = 7483,
    IDS_SECURED_1 = 7484,   // to 7489: the six pairs of the secured mode
    IDS_STEP = 7490,
    IDS_TEMPERATURE = 7491,
    IDS_HEADER_RAMP_RATE = 7492,
    IDS_HEADER_SOAK_TIME = 7493,
    IDS_OTHER_MODEL = 7494,
    IDS_SECONDS = 7495,
    IDS_FILE_NAME = 7496,
};

// The instrument models of this program's family, by kind letter.
struct SInstrumentType {
    char letter;
    const char16_t* name;
};
// Letters are matched exactly, so a lowercase 'a' finds no entry and InstrumentTypeName answers
// with the fallback text.
constexpr SInstrumentType kInstrumentTypes[] = {
    {'A', u"Halden Volumetric Analyzer"},
    {'B', u"Halden Volumetric Analyzer, two ports"},
    {'C', u"Halden Micropore Analyzer"},
    {'D', u"Halden Chemisorption Analyzer"},
};

// Formats the value and its unit separately, so that padding can be trimmed off the number before
// the two are joined by one space. A value without unit text gives the bare number, with no
// trailing space.
template <class TValue>
CStr WithUnit(const TValue& value)
{
    CStr number;
    CStr units;
    value.FormatForDisplay(number);
    value.GetUnitsText(units);
    number.Trim();
    return units.IsEmpty() ? number : number + CStr(u" ") + units;
}

// The number alone, for table cells whose column heading carries the unit where there is one.
template <class TValue>
CStr Display(const TValue& value)
{
    CStr text;
    value.FormatForDisplay(text);
    text.Trim();
    return text;
}

CStr YesNo(bool bYes)
{
    return CStr(bYes ? UINT(IDS_HEADER_YES) : UINT(IDS_HEADER_NO));
}

CStr Decimal(long n)
{
    return CStr::FromUtf8(std::to_string(n));
}

// Null both when the sample has no report options and when they are of another class, because
// dynamic_cast gives null in either case. Callers must test the result.
const IReportHeaderOptions* HeaderOptions(CGasAdsSample& sample)
{
    return dynamic_cast<const CSampleReportOptions*>(sample.GetReportOptions());
}

} // namespace

CStr InstrumentTypeName(char letter)
{
    for (const SInstrumentType& type : kInstrumentTypes)
        if (type.letter == letter)
            return CStr(type.name);
    return CStr(UINT(IDS_OTHER_MODEL));
}

// The sample is held by reference and must outlive the block; the name text is kept as a member of
// its own.
CSampleHeaderBlock::CSampleHeaderBlock(CGasAdsSample& sample, const CStr& applicationName)
    : m_Sample(sample)
    , m_strApplicationName(applicationName)
{
}

bool CSampleHeaderBlock::Has(LONG code) const
{
    return LookUpCapability(m_Sample.GetPartMap(), code);
}

// Takes the first text that is not empty: the collected data's program text, then the file's
// capability-model attribute, then its model attribute. The result is empty when none of them has
// text or when there is neither data nor a file. FillTop and the secured pairs both use it, so
// they show the same source.
CStr CSampleHeaderBlock::SourceText() const
{
    const CGasAdsCollectedData* pData = m_Sample.GetGasAdsCollectedData();
    CStr text = pData != nullptr ? pData->GetProgramText2() : CStr();
    if (text.IsEmpty()) {
        if (CSubsetFile* pFile = m_Sample.GetSubsetFile()) {
            text = pFile->GetAttribute(FATTR_CAPABILITY_MODEL);
            if (text.IsEmpty())
                text = pFile->GetAttribute(FATTR_MODEL);
        }
    }
    return text;
}

void CSampleHeaderBlock::FillTop(CReportHeaderData& header) const
{
    const IReportHeaderOptions* pOptions = HeaderOptions(m_Sample);
    header.SetCaption(pOptions != nullptr ? pOptions->GetHeaderCaption() : CStr());
    header.SetFlag(pOptions != nullptr && pOptions->GetShowCaption() != 0 ? 1 : 0);

    // The logo: the options' file, else the same name in the defaults'
    // folder; a picture that does not load stays hidden like a missing one.
    bool bLogo = false;
    // A logo path that does not exist is tried again by its bare file name in the program folder:
    // "pictures/logo.bmp" becomes "logo.bmp" there. Without a defaults object the first path
    // stands and fails the test below.
    if (pOptions != nullptr && !pOptions->GetLogoFile().IsEmpty()) {
        CFileSpec logo(pOptions->GetLogoFile());
        if (!logo.Exists()) {
            if (CDefaults* pDefaults = GetDefaults()) {
                CFileSpec inDefaults(pDefaults->GetProgramFolder() + CStr(u"/"));
                inDefaults.SetFileName(logo.GetFileName());
                logo = inDefaults;
            }
        }
        // The existence test comes first, so loading is tried only for a file that is there. A
        // loaded picture gets its size even when the options switch it off; bLogo says that the
        // picture loaded, not that it is shown.
        if (logo.Exists() && header.SetLogoPicture(logo.GetPath())) {
            bLogo = true;
            header.SetLogoShown(pOptions->GetShowLogo() != 0 ? 1 : 0);
            header.SetLogoSize(pOptions->GetLogoHeight(), pOptions->GetLogoWidth());
        }
    }
    if (!bLogo)
        header.SetLogoShown(0);

    // The program's name without its first "Version ".
    std::u16string line = m_strApplicationName.ToU16String();
    // Erases eight characters, the word and its following space, so "Name Version 2.10" becomes
    // "Name 2.10". The search is case-sensitive, and a name without the word stays as it is.
    if (const std::size_t at = line.find(u"Version "); at != std::u16string::npos)
        line.erase(at, 8);
    header.SetSampleLine(CStr(std::u16string_view(line)));

    CReportHeaderData::SSampleInfo info;
    info.sourceText = SourceText();
    info.instrumentText = m_Sample.GetInstrumentName();
    // Entered data shows unit 0, whatever unit number the sample would give.
    info.instrumentValue = m_Sample.GetStatus() == CSampleBase::STATUS_ENTERED ? 0 : m_Sample.GetUnitNumber();
    const CGasAdsCollectedData* pData = m_Sample.GetGasAdsCollectedData();
    // The port needs both the capability and collected data; otherwise it is 0.
    info.port = Has(CAP_PORT) && pData != nullptr ? pData->GetPortNumber() : 0;
    header.SetSampleInfo(info);
    header.SetAnalysisInfo(1);

    if (const CGasAdsSmpInfo* pInfo = m_Sample.GetGasAdsSmpInfo()) {
        // Prompt 1 is added without asking whether it is omitted; only prompts 2 to 4 can be left
        // out.
        header.AddInfoLine(pInfo->GetPromptCaption(1), pInfo->GetPromptValue(1));
        for (WORD i = 2; i <= 4; ++i) {
            if (!pInfo->IsPromptOmitted(i))
                header.AddInfoLine(pInfo->GetPromptCaption(i), pInfo->GetPromptValue(i));
        }
        // In the secured mode a labelled text from the sample information takes the place of the
        // file path, and the return keeps the path line below from being added as well.
        if (IsOptionKeyOn(kOptionKeySecuredMode)) {
            header.AddFileLine(pInfo->m_AuxText3, CStr(UINT(IDS_FILE_NAME)));
            return;
        }
    }
    header.AddFileLine(m_Sample.GetFileSpec().GetCompactPath(kFileLineLength), CStr());
}

void CSampleHeaderBlock::Fill(CReportHeaderData& header) const
{
    FillTop(header);
    const CGasAdsCollectedData* pData = m_Sample.GetGasAdsCollectedData();
    const CGasAdsSmpInfo* pInfo = m_Sample.GetGasAdsSmpInfo();
    const CGasAdsAnalysisCond* pConditions = m_Sample.GetAnalysisCond();
    // The pair helpers dereference these three parts without testing them, so this check must stay
    // ahead of the calls. What FillTop has written remains in the header.
    if (pData == nullptr || pInfo == nullptr || pConditions == nullptr)
        return;

    CDateTime started = m_Sample.GetStartTime();
    header.AddPairLineById(IDS_STARTED, started.GetDateTimeText());
    const CGasAdsAdsorptiveData* pAdsorptive = m_Sample.GetAdsorptiveData();
    header.AddPairLineById(IDS_ADSORPTIVE, pAdsorptive != nullptr ? pAdsorptive->GetName() : CStr());
    header.AddPairLineById(IDS_COMPLETED, m_Sample.GetEndTimeText());
    if (Has(CAP_STATION_GROUP))
        AddStationPairs(header);
    else
        AddOtherPairs(header);
    if (IsOptionKeyOn(kOptionKeySecuredMode))
        AddSecuredPairs(header);

    header.SetNote(pInfo->m_Comments);
    const CStr prefix{UINT(IDS_COMMENT_PREFIX)};
    // This test and the next are independent, so a header can carry both comment lines, entered
    // data first.
    if (m_Sample.GetStatus() == CSampleBase::STATUS_ENTERED)
        header.AddCommentLine(prefix + CStr(u" ") + CStr(UINT(IDS_ENTERED_DATA)));
    if (m_Sample.GetHeaderOption() != 0)
        header.AddCommentLine(prefix + CStr(u" ") + CStr(UINT(IDS_MARKED)));
    AddPreparationTable(header);
}

void CSampleHeaderBlock::AddStationPairs(CReportHeaderData& header) const
{
    const CGasAdsCollectedData& data = *m_Sample.GetGasAdsCollectedData();
    const CGasAdsSmpInfo& info = *m_Sample.GetGasAdsSmpInfo();
    const CGasAdsAnalysisCond& conditions = *m_Sample.GetAnalysisCond();
    const CStr seconds{UINT(IDS_SECONDS)};
    const CGasAdsAnalysisEquil& equil = conditions.GetEquil();
    // Method 0 shows the interval of row 0, method 1 the method's own time under a different
    // label. For other methods no equilibration pair is added.
    if (equil.m_eMethod == 0)
        header.AddPairLineById(IDS_EQUILIBRATION, Decimal(equil.GetRowInterval(0)) + CStr(u" ") + seconds);
    else if (equil.m_eMethod == 1)
        header.AddPairLineById(IDS_EQUILIBRATION_TIME, Decimal(equil.m_nMethodTime) + CStr(u" ") + seconds);
    // Without SetReportTime the clock is read at each fill, so headers filled one after another
    // can show different times. Set the time once on the block to make them agree.
    header.AddPairLineById(IDS_REPORT_TIME, m_bTimeSet ? CDateTime(m_ReportTime).GetDateTimeText()
                                                       : CDateTime().SetNow().GetDateTimeText());
    header.AddPairLineById(IDS_SATURATION_PRESSURE, WithUnit(DPoPress(data.GetSaturationPressure())));
    header.AddPairLineById(IDS_SAMPLE_MASS, WithUnit(info.GetSampleMass()));
    double warm = 0.0;
    double cold = 0.0;
    CStr method;
    // The call fills all three variables, but this group shows only the cold value and the method
    // text.
    data.ComputeFreeSpaceForReport(warm, cold, method);
    header.AddPairLineById(IDS_COLD_FREE_SPACE, WithUnit(DFreespaceVolume(cold)));
    header.AddPairLineById(IDS_FREE_SPACE_TYPE, method);
    header.AddPairLineById(IDS_SAMPLE_DENSITY, WithUnit(info.GetSampleDensity()));
    header.AddPairLineById(IDS_HEADER_EVACUATION_RATE, WithUnit(DEvacRateMin(conditions.GetPrep().m_dEvacuationRateMin)));
    header.AddPairLineById(IDS_INSTRUMENT_TYPE, InstrumentTypeName(m_Sample.GetInstrumentKindLetter()));
}

void CSampleHeaderBlock::AddOtherPairs(CReportHeaderData& header) const
{
    const CGasAdsCollectedData& data = *m_Sample.GetGasAdsCollectedData();
    const CGasAdsSmpInfo& info = *m_Sample.GetGasAdsSmpInfo();
    const CGasAdsAnalysisCond& conditions = *m_Sample.GetAnalysisCond();
    const IReportHeaderOptions* pOptions = HeaderOptions(m_Sample);
    header.AddPairLineById(IDS_BATH_TEMPERATURE, WithUnit(DBathTemp(data.GetAnalysisTemperature())));
    header.AddPairLineById(IDS_REPORT_TIME, m_bTimeSet ? CDateTime(m_ReportTime).GetDateTimeText()
                                                       : CDateTime().SetNow().GetDateTimeText());
    // Missing report options read as "no" here.
    header.AddPairLineById(IDS_THERMAL_CORRECTION, YesNo(pOptions != nullptr && pOptions->UsesThermalTranspiration()));
    header.AddPairLineById(IDS_SAMPLE_MASS, WithUnit(info.GetSampleMass()));

    double warm = 0.0;
    double cold = 0.0;
    CStr method;
    data.ComputeFreeSpaceForReport(warm, cold, method);
    const bool bSecondLabels = Has(CAP_SECOND_FREE_SPACE_LABELS);
    const UINT warmLabel = bSecondLabels ? UINT(IDS_WARM_FREE_SPACE_2) : UINT(IDS_WARM_FREE_SPACE);
    const UINT coldLabel = bSecondLabels ? UINT(IDS_COLD_FREE_SPACE_2) : UINT(IDS_COLD_FREE_SPACE);
    // Exact zeros mean that no value is there. With both zero, both lines say so. With warm 20 and
    // cold 60, both values appear and the method text follows the warm one. With warm 0 and cold
    // 60, only the cold line is added, and it carries the method text instead.
    if (warm == 0.0 && cold == 0.0) {
        header.AddPairLineByIds(warmLabel, IDS_NOT_ENTERED);
        header.AddPairLineByIds(coldLabel, IDS_NOT_ENTERED);
    } else if (warm != 0.0) {
        header.AddPairLineById(warmLabel, WithUnit(DFreespaceVolume(warm)) + CStr(u" ") + method);
        header.AddPairLineById(coldLabel, WithUnit(DFreespaceVolume(cold)));
    } else {
        header.AddPairLineById(coldLabel, WithUnit(DFreespaceVolume(cold)) + CStr(u" ") + method);
    }

    double smallest = 0.0;
    double greatest = 0.0;
    conditions.GetEquilibrationIntervalRange(smallest, greatest);
    const CStr seconds{UINT(IDS_SECONDS)};
    // Both ends are cut to whole numbers before they are compared, so the text never reads "10 to
    // 10": 10.2 and 10.9 give "10", while 10 and 30 give "10 to 30".
    CStr interval = Decimal(long(smallest));
    if (long(greatest) != long(smallest))
        interval += CStr(u" to ") + Decimal(long(greatest));
    header.AddPairLineById(IDS_EQUILIBRATION, interval + CStr(u" ") + seconds);
    const double dose = conditions.GetDoseAmount();
    // A dose of exactly 0 shows the text for none rather than a zero with its unit.
    header.AddPairLineById(IDS_LOW_PRESSURE_DOSE, dose == 0.0 ? CStr(UINT(IDS_NONE)) : WithUnit(DLowPressDose(dose)));
    header.AddPairLineById(IDS_SAMPLE_DENSITY, WithUnit(info.GetSampleDensity()));
    // The same word decides whether AddPreparationTable adds its table: at 0 this line says no and
    // the table is left out.
    header.AddPairLineById(IDS_AUX_WORD, YesNo(info.m_AuxWord != 0));
}

void CSampleHeaderBlock::AddSecuredPairs(CReportHeaderData& header) const
{
    const CGasAdsSmpInfo& info = *m_Sample.GetGasAdsSmpInfo();
    CDateTime auxTime = info.m_AuxTime;
    const CStr values[] = {info.m_AuxText4, auxTime.GetDateTimeText(), info.m_AuxText1,
                           SourceText(),    SystemLogGetUserName(),    Decimal(m_Sample.GetSuffixIndex())};
    // Labels are counted up from the first ID, one for each value, so the order of the array must
    // match strings 7484 to 7489; SourceText(), the fourth value, gets 7487. A seventh value would
    // run into 7490, the heading of the step column.
    UINT label = IDS_SECURED_1;
    for (const CStr& value : values)
        header.AddPairLineById(label++, value);
}

void CSampleHeaderBlock::AddPreparationTable(CReportHeaderData& header) const
{
    const CSampleTube* pTube = m_Sample.GetSampleTube();
    const CGasAdsSmpInfo* pInfo = m_Sample.GetGasAdsSmpInfo();
    // The table needs a sample tube, sample information with a nonzero word, and tube mode 0 or 2.
    // In all other cases the header is left untouched.
    if (pTube == nullptr || pInfo == nullptr || pInfo->m_AuxWord == 0)
        return;
    const WORD mode = pTube->GetData().GetTubeMode();
    if (mode != 0 && mode != 2)
        return;
    // The column count is set before the table is fetched, because the headings below are written
    // into the information of those columns.
    header.SetPrepColumns(4);
    CStr unit;
    // A default DTemperature serves only to ask for the unit text, which goes into both the
    // temperature and the ramp-rate headings; its value is not used.
    DTemperature().GetUnitsText(unit);
    CReportTableData& table = header.GetPrepTable();
    const CStr titles[] = {CStr(UINT(IDS_STEP)), CStr(MakeFormatFromId(IDS_TEMPERATURE) % unit),
                           CStr(MakeFormatFromId(IDS_HEADER_RAMP_RATE) % unit), CStr(UINT(IDS_HEADER_SOAK_TIME))};
    for (std::size_t i = 0; i < 4; ++i) {
        // The heading goes into the column information and, where a column object exists, into its
        // caption too, so that the two agree. Columns without information are skipped.
        if (STableColumnInfo* pColumnInfo = table.GetInfo(i)) {
            pColumnInfo->m_strHeading = titles[i];
            if (pColumnInfo->m_pColumn != nullptr)
                pColumnInfo->m_pColumn->SetCaption(titles[i]);
        }
    }
    // The degas conditions as the file holds them, as a part of their own.
    CDegasCond degas(&m_Sample, CDegasCond::kDataId);
    // One row for each degas step, its cells added in column order. Steps are indexed from 0 but
    // shown from 1, so index 0 prints as step 1. With no steps the table keeps its headings and
    // gets no rows.
    for (WORD i = 0; i < degas.GetCount(); ++i) {
        header.AddPrepCell(0, Decimal(i + 1));
        header.AddPrepCell(1, Display(degas.GetSoakTemp(i)));
        header.AddPrepCell(2, Display(degas.GetRampRate(i)));
        header.AddPrepCell(3, Display(degas.GetSoakTime(i)));
    }
}
