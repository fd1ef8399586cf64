#pragma once
// The windows of the sample parts that the record library opens through its
// seams: the comment dialog of the sample log, the editors of the sample
// tube and of the degas conditions, the sample objects' Edit and
// SimpleEdit, and the rebuild of a sample's interactive report editors in
// its file frame. The application installs them once at start-up.
void InstallSampleEditors();
