/*
 * Builds fonts from a family choice plus a size, and the push button that uses one of them. A
 * pixel size stays the same at any resolution, while a point size grows with the resolution of the
 * device it is drawn on.
 */
#include "platform/fonts.h"

#include <QFontDatabase>
#include <QPushButton>
#include <QStringList>

namespace brindle {

namespace {

QFont CourierNew() {
    QFont font;
    // Families are tried in order; the hint and fixed pitch steer Qt's matching when neither is
    // installed.
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

}  // namespace

QFont SansSerifFont(int pixelSize, bool bold) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QFont CourierNewPixels(int pixelSize) {
    QFont font = CourierNew();
    font.setPixelSize(pixelSize);
    return font;
}

QFont CourierNewPoints(int pointSize) {
    QFont font = CourierNew();
    font.setPointSize(pointSize);
    return font;
}

QPushButton* SystemButton(QWidget* parent, const char* name, const char* caption, QRect geometry) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setFont(SansSerifFont(13, true));
    button->setAutoDefault(false);
    return button;
}

}  // namespace brindle
