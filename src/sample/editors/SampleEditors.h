#pragma once
// Registers the sample parts' editors and dialogs with the record library
// (the comment dialog of the sample log, the editors of the sample tube and
// of the degas conditions, the sample objects' Edit and SimpleEdit); called
// once at start-up.
void RegisterSampleEditors();
