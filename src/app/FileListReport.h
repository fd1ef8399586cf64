#pragma once
// The report that lists chosen files (the file-list command, 1011): a report
// model with one page, titled by the caller, whose table lists the files in
// the order chosen, sent to the destination under the output name in the
// folder of the first file.
#include <vector>

#include "core/Str.h"

class CReportDest;
class CReportModel;

inline constexpr unsigned kFileListTitleId = 4010;

// Builds the model of the list.
void BuildFileListReport(CReportModel& model, const std::vector<CStr>& files, const CStr& title);
// Builds the list and sends it to the destination (nothing without files).
void WriteFileListReport(const std::vector<CStr>& files, const CReportDest& dest, const CStr& title,
                         const CStr& outputName);
