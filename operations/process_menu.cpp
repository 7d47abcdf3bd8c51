/*
 * Keeps an operation enabled for every selection unless its class overrides this.
 */
#include "operations/process_menu.h"

bool ProcessMenu::IsEnabled(MDocument*, int, int, int)
{
    return true;
}
