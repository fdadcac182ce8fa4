// Drawing a decoded picture fitted into a rectangle: shrunk to fit, never
// enlarged, centred on a black background, optionally turned by 90 degrees
// counter-clockwise when that shows it larger.
#pragma once

#include <cstdint>

#include <QRect>

class QPainter;

namespace tofra {

// Fills `room` grown by `inflate` to the right and bottom with black and
// draws the width × height bottom-up BGR picture into `room`. Returns the
// rectangle the picture covers.
QRect DrawFittedPicture(QPainter& painter, const uint8_t* bgr, int width, int height, QRect room,
                        int inflate, bool rotate);

}  // namespace tofra
