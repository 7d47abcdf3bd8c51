/*
 * Edits the document's light table and converts light colours to and from a packed value. The
 * table has fixed slots, of which the first lightCount are in use; adding and deleting move that
 * border and keep the caller's current index in step.
 */
#include "app/light_editing.h"

#include <algorithm>
#include <cmath>

#include "foundation/point.h"
#include "model/document.h"

bool LightDirectionAt(int widgetWidth, int x, int y, bool back, MPoint* direction)
{
    // For a width of 101 the radius is 50. The point (80, 50) gives dx = 30, dy = 0 and d = 1600,
    // so the direction is (0.6, 0, 0.8).
    const float r = static_cast<float>(widgetWidth - 1) * 0.5f;
    const float dx = static_cast<float>(x) - r;
    const float dy = r - static_cast<float>(y);
    const float d = r * r - dx * dx - dy * dy;
    // The rim itself, d = 0, still counts. The test of r keeps a width of 1 or less from reaching
    // the divisions.
    if (d < 0.0f || r <= 0.0f)
        return false;
    const float z = std::sqrt(d) / r;
    *direction = {dx / r, dy / r, back ? -z : z};
    return true;
}

bool AddLight(MDocument& doc, int* currentLight)
{
    if (doc.lightCount >= MDocument::kLightCount)
        return false;
    ++doc.lightCount;
    *currentLight = doc.lightCount - 1;
    return true;
}

bool DeleteLight(MDocument& doc, int* currentLight)
{
    if (doc.lightCount <= 1)
        return false;
    const int current = ClampedCurrentLight(*currentLight, doc.lightCount);
    const MPoint keptDirection = doc.lightDirections[current];
    float keptColor[3];
    std::copy(doc.lightColors[current], doc.lightColors[current] + 3, keptColor);
    // Later lights move down one slot and the removed one goes to the end: with A, B, C and A
    // current, the table becomes B, C, A with a count of 2.
    for (int i = current; i + 1 < doc.lightCount; ++i) {
        doc.lightDirections[i] = doc.lightDirections[i + 1];
        std::copy(doc.lightColors[i + 1], doc.lightColors[i + 1] + 3, doc.lightColors[i]);
    }
    doc.lightDirections[doc.lightCount - 1] = keptDirection;
    std::copy(keptColor, keptColor + 3, doc.lightColors[doc.lightCount - 1]);
    --doc.lightCount;
    *currentLight = current >= doc.lightCount ? current - 1 : current;
    return true;
}

int ClampedCurrentLight(int currentLight, int lightCount)
{
    // The inner maximum keeps the upper bound from falling below 0 for an empty table, as
    // std::clamp requires.
    return std::clamp(currentLight, 0, std::max(lightCount - 1, 0));
}

uint32_t LightColorValue(const float color[3])
{
    uint32_t value = 0;
    for (int c = 0; c < 3; ++c) {
        // Clamped first so that a wild value from a file cannot overflow the cast.
        const float scaled = std::clamp(color[c] * 255.0f, -1.0e9f, 1.0e9f);
        const float rounded = scaled < 0.0f ? scaled - 0.5f : scaled + 0.5f;
        // A channel of 0.5 gives 127.5 and so 128; 1.5 gives 383, whose low byte is 127.
        value |= (static_cast<uint32_t>(static_cast<int>(rounded)) & 0xFFu) << (8 * c);
    }
    return value;
}

void SetLightColorValue(float color[3], uint32_t value)
{
    for (int c = 0; c < 3; ++c)
        color[c] = static_cast<float>((value >> (8 * c)) & 0xFFu) / 255.0f;
}
