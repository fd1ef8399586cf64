#pragma once
// Icons and bitmaps by id: the pictures compiled in from resources/dialogs,
// and the standard icons (IDI_ERROR, IDI_QUESTION, IDI_WARNING,
// IDI_INFORMATION, IDI_APPLICATION). No Qt here.
#include "platform/ui/Gdi.h"

// The icon of an id; null when there is none. Icons live for the whole run.
HICON LoadIcon(UINT id);
// Whether the program's resources hold a picture of that id.
bool HasIconResource(UINT id);
bool HasBitmapResource(UINT id);
