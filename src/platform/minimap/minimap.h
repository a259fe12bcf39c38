#pragma once
// The minimap package: a top-down map canvas that follows an object (its camera draws into the
// "minimap" texture that the map's image shows), and markers on the map that can be removed.
#include "platform/minimap/map_canvas.h"
#include "platform/minimap/map_marker.h"
