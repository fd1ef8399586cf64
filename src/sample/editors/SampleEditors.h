#pragma once
// Registers the sample parts' editors and dialogs with the record library
// (the comment dialog of the sample log, the sample tube's editors); called
// once at start-up.
void RegisterSampleEditors();
