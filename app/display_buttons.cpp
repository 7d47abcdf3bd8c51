/*
 * Makes the pressed button solo, or turns all three on if it already was.
 */
#include "app/display_buttons.h"

void SoloToggle(bool* pressed, bool* other1, bool* other2)
{
    if (!*pressed || *other1 || *other2) {
        *pressed = true;
        *other1 = *other2 = false;
    } else {
        *pressed = *other1 = *other2 = true;
    }
}
