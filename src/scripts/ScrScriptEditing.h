#pragma once
// The edits of the script editor on a script, without its window: the
// numbered, indented lines, insertion with the block's end step, deletion
// with the block partner, duplication, moves that never let two block
// boundaries cross, insertion of another script's steps, and the step
// types offered at a position.
//
// Line of step i: "%3d", two blanks per level (depth + 1 levels), the
// step's display name. The depth counts the block starts minus the block
// ends before the step (never below 0), one less for a block end itself.
// The end line after the last step is empty.
#include <memory>
#include <vector>

#include "core/Str.h"
#include "platform/Types.h"

class CFileSpec;
class CScrAnlScript;
class CScrAnlStep;

namespace NScrScriptEditing {

// The indentation depth of step i.
WORD GetDepth(const CScrAnlScript& script, WORD nIndex);
// The list line of step i; empty for the end line (i = count).
CStr GetLineText(const CScrAnlScript& script, WORD nIndex);
// Block starts and ends are drawn in blue.
bool IsBlockLine(const CScrAnlScript& script, WORD nIndex);

// The end (for a start) or start (for an end) of the block of step s; -1
// when s is no block step or its partner is missing.
int FindBlockPartner(const CScrAnlScript& script, WORD nIndex);
// Whether the steps before i leave a block open.
bool IsInsideBlock(const CScrAnlScript& script, WORD nIndex);

// Inserts the step at a, and for a block start its end step at a + 1.
// False (the step deleted) when it could not be inserted.
bool InsertStep(CScrAnlScript& script, std::unique_ptr<CScrAnlStep> pStep, WORD nAt);
// Deletes step s and its block partner; the line to select afterwards and
// the first line that changed. False when s is not a step.
bool DeleteStep(CScrAnlScript& script, WORD nIndex, WORD& nSelect, WORD& nFirstChanged);
// Inserts a copy of step s before it (registering its record set); false
// for a block step or one that refuses the position. The copied step is
// then at s + 1.
bool DuplicateStep(CScrAnlScript& script, WORD nIndex);
// Whether step s may swap with its upper (bUp) or lower neighbour step:
// refused without such a neighbour and when both are block steps.
bool CanMoveStep(const CScrAnlScript& script, WORD nIndex, bool bUp);
bool MoveStep(CScrAnlScript& script, WORD nIndex, bool bUp);

enum EInsertResult { INSERTED = 0, INSIDE_BLOCK = 4952, RECORD_SET_CLASH = 4953 };
// Inserts copies of every step of the source at i; nothing when i lies
// inside a block (4952) or a step's record set clashes with the script's
// (4953, with the set's name). nInserted tells how many were inserted.
EInsertResult InsertScript(CScrAnlScript& script, const CScrAnlScript& source, WORD nAt, CStr& clashName,
                           WORD& nInserted);

// The type ids the kind offers at position a, in the order of their names
// under the user's collation (case-sensitive).
std::vector<WORD> GetOfferedTypes(const CScrAnlScript& script, WORD nAt);

// Reads the script of a test file of the kind into the script (the test
// files live in a library above this one, which sets the reader); false,
// with the reason told, when the file does not open.
using FScriptFileReader = bool (*)(int nKind, const CFileSpec& spec, CScrAnlScript& script);
void SetScriptFileReader(FScriptFileReader reader);
bool ReadScriptFile(int nKind, const CFileSpec& spec, CScrAnlScript& script);

} // namespace NScrScriptEditing
