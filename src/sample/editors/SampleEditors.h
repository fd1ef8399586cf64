#pragma once
// Registers the sample parts' editors and dialogs with the record library
// (the comment dialog of the sample log, the editors of the sample tube and
// of the degas conditions); called once at start-up.
void RegisterSampleEditors();
