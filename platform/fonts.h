// The fonts the windows were designed with, mapped onto what a Linux desktop has: "System" and
// "MS Sans Serif" become the desktop's default sans-serif, "Courier New" resolves to Liberation Mono
// (metric-compatible) through fontconfig.
#pragma once

#include <QFont>

namespace brindle {

QFont SansSerifFont(int pixelSize, bool bold = false);
QFont CourierNewPixels(int pixelSize);
QFont CourierNewPoints(int pointSize);

}  // namespace brindle
