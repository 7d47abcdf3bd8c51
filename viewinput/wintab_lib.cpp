#include "viewinput/wintab_lib.h"

#include <algorithm>

bool WintabLib::ReadPacket(const MTabletPacket& packet)
{
    if (packet.buttonChange == 1 || packet.buttonChange == 2)
        cursorNumber = packet.cursor;
    const float pressure = std::clamp(packet.pressure, 0.0f, 1.0f);
    if (packet.x == lastX && packet.y == lastY && pressure == rawPressure)
        return false;
    lastX = packet.x;
    lastY = packet.y;
    rawPressure = pressure;
    return true;
}

void MTabletState::Packet(const MTabletPacket& packet)
{
    if (!lib.ReadPacket(packet))
        return;
    cursor = lib.GetCursorNumber();
    // A pen in range but off the tablet reports 0; tools then act at full
    // pressure, as with a mouse.
    const float read = lib.GetPressure();
    pressure = read == 0.0f ? 1.0f : read;
}

void MTabletState::LeaveProximity()
{
    pressure = 1.0f;
    cursor = 0;
    // The pen's next packet counts, wherever it comes back.
    lib = WintabLib();
}
