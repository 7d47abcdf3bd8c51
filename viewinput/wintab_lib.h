#pragma once
// WintabLib: the pen tablet's packet rules. The window system's tablet
// events arrive as packets (viewinput/gui/tablet_packets.h turns Qt's into
// them); a packet counts when its position or pressure changed, the first
// one always; a pen-button change records the cursor number at once, and
// the window takes it over with the next packet that counts. There is no
// library to bind and no context to open: the window system delivers the
// events to the window under the pen.
#include <cstdint>

struct MTabletPacket {
    // 0 the puck (cursor), 1 the pen tip, 2 the eraser.
    int32_t cursor = 0;
    // 0 none, 1 a button went up, 2 a button went down.
    int buttonChange = 0;
    int32_t x = 0;
    int32_t y = 0;
    // 0 to 1.
    float pressure = 0.0f;
};

class WintabLib {
public:
    // The packet changed position or pressure.
    bool ReadPacket(const MTabletPacket& packet);
    // The pressure of the last packet that counted, 0 to 1.
    float GetPressure() const { return rawPressure; }
    int32_t GetCursorNumber() const { return cursorNumber; }

private:
    int32_t lastX = -65535;
    int32_t lastY = -65535;
    float rawPressure = 0.0f;
    int32_t cursorNumber = 0;
};

// The main window's pen state, which every EditOption carries: full
// pressure and cursor 0 before any pen and again once the pen has left,
// so mouse strokes after the pen act at full pressure; a packet of
// pressure 0 stores full pressure too.
class MTabletState {
public:
    void Packet(const MTabletPacket& packet);
    void LeaveProximity();

    float pressure = 1.0f;
    int32_t cursor = 0;

private:
    WintabLib lib;
};
