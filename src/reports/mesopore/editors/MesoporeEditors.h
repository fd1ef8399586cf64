#pragma once
// The windows of the mesopore report types: the option and interactive
// editors of the BJH and Dollimore-Heal, MP method and Horvath-Kawazoe
// reports. The application installs them once at start-up; until then a
// report's Edit opens nothing (the report types' seams).
void InstallMesoporeEditors();
