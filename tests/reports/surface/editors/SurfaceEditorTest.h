#pragma once
// The fixture of the surface-area editor tests: the report editor fixture
// (support/ReportEditorTest.h) with the editors of the BET and Langmuir
// reports installed.
#include <gtest/gtest.h>

#include "reports/surface/editors/BETLangmuirEditors.h"
#include "reports/surface/editors/SurfaceEditors.h"
#include "support/ReportEditorTest.h"
#include "support/WindowTest.h"

class CSurfaceEditorTest : public wintest::CReportEditorTest {
protected:
    CSurfaceEditorTest() : CReportEditorTest({.main = {1000, 760}, .install = InstallSurfaceEditors}) {}
};
