// Fitted picture drawing over QPainter.
#include "viewer/picture_painter.h"

#include <algorithm>
#include <cmath>

#include <QImage>
#include <QPainter>
#include <QTransform>

namespace tofra {

QRect DrawFittedPicture(QPainter& painter, const uint8_t* bgr, int width, int height, QRect room,
                        int inflate, bool rotate) {
    painter.fillRect(QRect(room.left(), room.top(), room.width() + inflate,
                           room.height() + inflate),
                     Qt::black);
    if (bgr == nullptr || width <= 0 || height <= 0) return {};
    const double roomW = room.width();
    const double roomH = room.height();
    // Rows are bottom-up and unpadded: wrap them and flip while converting.
    const QImage bottomUp(bgr, width, height, width * 3, QImage::Format_BGR888);
    QImage picture = bottomUp.mirrored(false, true);
    int shownW = width;
    int shownH = height;
    if (height > roomH || width > roomW) {
        double factor = std::min(roomW / width, roomH / height);
        const double turned = std::min(roomW / height, roomH / width);
        if (rotate && turned > factor) {
            factor = std::min(turned, 1.0);
            picture = picture.transformed(QTransform().rotate(-90));
            std::swap(width, height);
        }
        shownW = static_cast<int>(std::lround(factor * width));
        shownH = static_cast<int>(std::lround(factor * height));
    }
    const int x = room.left() + std::max(0, (room.width() - shownW) / 2);
    const int y = room.top() + std::max(0, (room.height() - shownH) / 2);
    const QRect target(x, y, shownW, shownH);
    if (shownW == picture.width() && shownH == picture.height()) {
        painter.drawImage(target.topLeft(), picture);
    } else {
        painter.drawImage(target, picture.scaled(shownW, shownH, Qt::IgnoreAspectRatio,
                                                 Qt::SmoothTransformation));
    }
    return target;
}

}  // namespace tofra
