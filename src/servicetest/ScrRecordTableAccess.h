#pragma once
// Lets the script reports read the record tables of a service test's
// recorded data (start-up; a repeat changes nothing).
void InstallScrRecordTableAccess();
