/*
 * Measures hitRect against the button's current size at every test.
 */
#include "gui/MToggleButton.h"

#include "gui/ProportionalArea.h"

bool MToggleButton::hitTest (int x, int y)
{
    return insideProportionalArea (hitRect, (float) x, (float) y, (float) getWidth(), (float) getHeight());
}
