#pragma once
// CSampleHeaderBlock: fills a report page's header (CReportHeaderData) from
// a sample, in the fixed order every report page of a sample shows: caption
// and logo of the report options, the program and instrument lines, the
// sample-information prompts and the file, then the pairs about the
// analysis (one group with capability 1031, another without; six more in
// the secured mode), the comments as the note, the comment lines and the
// preparation (degas) table.
//
// The report options answer through IReportHeaderOptions; a report-options
// part that does not answer leaves the caption and the logo hidden.
//
// DTemperature: the temperature whose unit heads the preparation columns.
#include "core/DateTime.h"
#include "core/FormattedNumeric.h"
#include "core/Str.h"
#include "platform/Types.h"

class CGasAdsSample;
class CReportHeaderData;

HALDEN_FORMATTED_VALUE_CLASS(DTemperature, double);

// What the header takes from the report options.
class IReportHeaderOptions {
public:
    virtual ~IReportHeaderOptions();
    virtual CStr GetHeaderCaption() const = 0;
    virtual WORD GetShowCaption() const = 0;
    virtual CStr GetLogoFile() const = 0;
    virtual WORD GetShowLogo() const = 0;
    virtual double GetLogoHeight() const = 0;
    virtual double GetLogoWidth() const = 0;
    virtual bool UsesThermalTranspiration() const = 0;
};

// The instrument model named by an instrument-kind letter; the fallback
// text for a letter the table lacks.
CStr InstrumentTypeName(char letter);

class CSampleHeaderBlock {
public:
    // Capability codes the block consults.
    enum : LONG { CAP_STATION_GROUP = 1031, CAP_SECOND_FREE_SPACE_LABELS = 1034, CAP_PORT = 1058,
                  CAP_PER_POINT = 1059 };
    static constexpr int kFileLineLength = 54;

    // `applicationName` is the program's name text.
    CSampleHeaderBlock(CGasAdsSample& sample, const CStr& applicationName);

    // The caption, logo, identification, prompts and file lines.
    void FillTop(CReportHeaderData& header) const;
    // FillTop, then the pairs, note, comments and preparation table.
    void Fill(CReportHeaderData& header) const;

    // The report time shown (now unless set).
    void SetReportTime(const CDateTime& time) { m_ReportTime = time; m_bTimeSet = true; }

private:
    bool Has(LONG code) const;
    CStr SourceText() const;
    void AddStationPairs(CReportHeaderData& header) const;
    void AddOtherPairs(CReportHeaderData& header) const;
    void AddSecuredPairs(CReportHeaderData& header) const;
    void AddPreparationTable(CReportHeaderData& header) const;

    CGasAdsSample& m_Sample;
    CStr m_strApplicationName;
    CDateTime m_ReportTime;
    bool m_bTimeSet = false;
};
