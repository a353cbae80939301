// The fonts the windows were designed with, mapped onto what a Linux desktop has: "System" and
// "MS Sans Serif" become the desktop's default sans-serif, "Courier New" resolves to Liberation Mono
// (metric-compatible) through fontconfig.
#pragma once

#include <QFont>
#include <QRect>

class QPushButton;
class QWidget;

namespace brindle {

QFont SansSerifFont(int pixelSize, bool bold = false);
QFont CourierNewPixels(int pixelSize);
QFont CourierNewPoints(int pointSize);

// A push button in the windows' bold "System" font of 13 pixels, placed at geometry; Enter does not
// press it unless it has the focus.
QPushButton* SystemButton(QWidget* parent, const char* name, const char* caption, QRect geometry);

}  // namespace brindle
