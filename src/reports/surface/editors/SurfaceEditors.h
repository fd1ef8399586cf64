#pragma once
// The windows of the surface-area report types: the option and interactive
// editors of the Temkin and Freundlich, BET and Langmuir, alpha-s, t-plot
// and f-ratio reports. The application installs them once at start-up;
// until then a report's Edit opens nothing (the report types' seams).
void InstallSurfaceEditors();
