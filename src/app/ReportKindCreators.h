#pragma once
// The creators of the program's report kinds: each report library puts its
// kinds' creators into the rows of the kinds table (ReportKinds.h), in the
// order of the layers. The start-up calls it before it makes the registered
// report list (RegisterReportTypes); the tests that run every report kind
// the program offers call it the same way.
void RegisterReportKindCreators();
