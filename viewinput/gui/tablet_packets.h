#pragma once
// Qt's tablet events as the pen packets of WintabLib: the pointer type
// gives the cursor number as one tablet numbers its cursors (0 the puck,
// 1 the pen, 2 the eraser), a press or release is a button change, the
// position is the global one and the pressure Qt's 0 to 1.
#include "viewinput/wintab_lib.h"

class QTabletEvent;

MTabletPacket TabletPacketOf(const QTabletEvent& event);
