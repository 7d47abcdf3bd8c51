/*
 * Turns one Qt tablet event into a packet holding its pointer type, button change, position and
 * pressure.
 */
#include "viewinput/gui/tablet_packets.h"

#include <QPointingDevice>
#include <QTabletEvent>

MTabletPacket TabletPacketOf(const QTabletEvent& event)
{
    MTabletPacket packet;
    switch (event.pointerType()) {
    case QPointingDevice::PointerType::Pen: packet.cursor = 1; break;
    case QPointingDevice::PointerType::Eraser: packet.cursor = 2; break;
    default: packet.cursor = 0; break;
    }
    // Moves match neither branch and keep the packet's default buttonChange.
    if (event.type() == QEvent::TabletPress)
        packet.buttonChange = 2;
    else if (event.type() == QEvent::TabletRelease)
        packet.buttonChange = 1;
    // The fractional position is rounded to whole pixels.
    const QPoint at = event.globalPosition().toPoint();
    packet.x = at.x();
    packet.y = at.y();
    packet.pressure = float(event.pressure());
    return packet;
}
