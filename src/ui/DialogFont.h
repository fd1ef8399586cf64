#pragma once
// The program's shared dialog font: 8-point "MS Shell Dlg 2", created once on
// first use and kept for the whole run. Fields that create their own windows
// give it to them.
class CFont;

CFont* GetDialogFont();
