#pragma once
// The report that lists chosen files (the file-list command, 1011): it is
// written by the report windows, which install their writer at start-up.
// Until they do, the stand-in tells the user that the listing is not
// available yet.
#include <vector>

#include "core/Str.h"

class CReportDest;

using FileListReportWriter = void (*)(const std::vector<CStr>& files, const CReportDest& dest, const CStr& title,
                                      const CStr& outputName);

// Builds a report of the files and sends it to the destination.
void WriteFileListReport(const std::vector<CStr>& files, const CReportDest& dest, const CStr& title,
                         const CStr& outputName);
// Installs the writer (null restores the stand-in).
void SetFileListReportWriter(FileListReportWriter writer);
