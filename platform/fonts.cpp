#include "platform/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace brindle {

namespace {

QFont CourierNew() {
    QFont font;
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

}  // namespace brindle
