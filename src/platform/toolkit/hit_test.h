// Which control a mouse event at a point belongs to: the front-most shown
// control there, windowed controls before the windowless ones their container
// paints under them. Shapes and lines let the mouse through. Both bindings route mouse events with it.
#pragma once
#include "platform/toolkit/control.h"

namespace tv::tk {

// x, y in twips inside `container`. Returns `container` itself when no child
// is there; sets *localX/*localY to the point inside the returned control.
Control& hitTest(Control& container, int x, int y, int* localX, int* localY);

}  // namespace tv::tk
