// The picture the page draws: a copy of the machine taken at a retrace,
// turned into RGBA bytes when the page asks (at its display's refresh).
#pragma once

#include "platform/pc.h"

namespace pc {

// The live show: keeps a copy of the machine at this retrace.
void KeepPageFrame();
// The checking mode: the page draws the running machine itself, which is
// only shown while the program waits inside a retrace.
void ShowMachineInPage();

}  // namespace pc
