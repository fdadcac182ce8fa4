// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing toolkit over QPainter.
#include "viewer/ui/canvas.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPen>
#include <QRegion>
#include <QString>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "viewer/core/area_scaler.h"
#include "viewer/core/wide_character.h"
#include "viewer/jpeg/jpeg_loader.h"

namespace tofra {
namespace {

// Text alignment bits.
constexpr int ALIGN_RIGHT = 2;
constexpr int ALIGN_CENTRE = 6;
constexpr int ALIGN_HORIZONTAL = 6;
constexpr int ALIGN_BOTTOM = 8;

constexpr double RADIANS_PER_DEGREE = 0.01745327777777778;

const char* const FACE_MINCHO = "ＭＳ 明朝";
const char* const FACE_GOTHIC = "ＭＳ ゴシック";

int Round(double value) { return static_cast<int>(std::floor(value + 0.5)); }

QColor ColourOf(uint32_t value) {
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

// The picture turned 90 degrees counter-clockwise, as a DisplayPicture of
// height × width: pixel (x, y) lands at (y, width − 1 − x).
DisplayPicture TurnCounterClockwise(int width, int height, const uint32_t* pixels) {
    const auto w = static_cast<size_t>(width);
    const auto h = static_cast<size_t>(height);
    DisplayPicture turned(new (std::nothrow) uint32_t[w * h]);
    if (!turned) return nullptr;
    for (size_t y = 0; y < h; ++y) {
        const uint32_t* source = pixels + y * w;
        uint32_t* target = turned.get() + (w - 1) * h + y;
        for (size_t x = 0; x < w; ++x, target -= h) *target = source[x];
    }
    return turned;
}

QImage PatternTile(uint32_t colour, int type, int density) {
    QImage tile(8, 8, QImage::Format_RGB32);
    tile.fill(Qt::white);
    const QRgb ink = ColourOf(colour).rgb();
    const int step = density == 2 ? 2 : (density <= 4 ? 4 : 8);
    static const int DOTS[8][2] = {{0, 0}, {4, 4}, {0, 4}, {4, 0}, {2, 2}, {6, 6}, {2, 6}, {6, 2}};
    if (type >= 10 && type <= 13) {
        const int count = 1 << (type - 10);
        for (int i = 0; i < count; ++i) tile.setPixel(DOTS[i][0], DOTS[i][1], ink);
        return tile;
    }
    const bool horizontal = type == 0 || type == 4;
    const bool vertical = type == 1 || type == 4;
    const bool falling = type == 2 || type == 5;
    const bool rising = type == 3 || type == 5;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool on = (horizontal && y % step == 0) || (vertical && x % step == 0) ||
                            (falling && (x - y + 8) % step == 0) ||
                            (rising && (x + y + 1) % step == 0);
            if (on) tile.setPixel(x, y, ink);
        }
    }
    return tile;
}

}  // namespace

Canvas::Canvas(QPainter& target, int designHeight, int designWidth, int deviceHeight,
               int deviceWidth)
    : m_target(target),
      m_scaleX(static_cast<double>(deviceWidth) / designWidth),
      m_scaleY(static_cast<double>(deviceHeight) / designHeight),
      m_charPitch(m_scaleX * 12) {
    m_target.save();
    m_target.resetTransform();
    m_target.setBackgroundMode(Qt::TransparentMode);
    m_target.setRenderHint(QPainter::Antialiasing, false);
    m_target.setBrushOrigin(0, 0);
    m_font.setFamily(QString::fromUtf8(FACE_MINCHO));
    m_font.setPixelSize(std::max(1, Round(m_scaleY * 24)));
    m_font.setStyleStrategy(QFont::NoAntialias);
    ApplyFont();
    m_pen = QPen(Qt::black, 0);
    m_brush = QBrush(Qt::NoBrush);
}

Canvas::~Canvas() { m_target.restore(); }

void Canvas::ApplyFont() { m_target.setFont(m_font); }

void Canvas::SetFont(int size, int pitch, int width, int angle, int weight, int flags) {
    const double height = size < 0 ? -size : size * m_scaleY;
    m_font.setPixelSize(std::max(1, Round(height)));
    if ((flags & FONT_DEVICE_SPACING) != 0) {
        m_font.setLetterSpacing(QFont::AbsoluteSpacing, pitch * m_scaleX);
        m_charPitch = 0;
    } else {
        m_font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
        if (pitch == 0) pitch = size / 2;
        m_charPitch = pitch < 0 ? -pitch : pitch * m_scaleY;
        m_font.setFamily(QString::fromUtf8((flags & FONT_MINCHO) != 0 ? FACE_MINCHO : FACE_GOTHIC));
    }
    if (m_charPitch != 0) {
        m_deviceAlign =
            (m_alignFlags & ALIGN_BOTTOM) != 0 ? ALIGN_CENTRE | ALIGN_BOTTOM : ALIGN_CENTRE;
    } else {
        m_deviceAlign = m_alignFlags;
    }
    m_font.setStretch(QFont::AnyStretch);
    if (width != 0) {
        const double fontWidth = width < 0 ? -width : width * m_scaleX;
        // A half-width character of these faces is half the height wide.
        const double natural = std::max(1.0, height / 2);
        m_font.setStretch(std::clamp(Round(100 * fontWidth / natural), 1, 4000));
        m_charPitch = fontWidth;
    }
    m_angle = angle;
    m_font.setWeight(static_cast<QFont::Weight>(std::clamp(weight == 0 ? 400 : weight, 1, 1000)));
    m_font.setUnderline((flags & FONT_UNDERLINE) != 0);
    m_font.setItalic((flags & FONT_ITALIC) != 0);
    m_font.setStrikeOut((flags & FONT_STRIKE_OUT) != 0);
    ApplyFont();
}

void Canvas::SetAlignment(int position) {
    int horizontal = 0;
    if (position >= 4 && position <= 6) horizontal = ALIGN_CENTRE;
    if (position >= 7) horizontal = ALIGN_RIGHT;
    const int row = (position - 1) % 3;  // 0 bottom, 1 middle, 2 top
    m_centreVertically = row == 1;
    m_alignFlags = horizontal | (row == 2 ? 0 : ALIGN_BOTTOM);
    m_deviceAlign = m_charPitch != 0 ? ALIGN_CENTRE | (m_alignFlags & ALIGN_BOTTOM) : m_alignFlags;
}

void Canvas::SetTextColour(uint32_t value) {
    m_colourMode = value & (TEXT_SHADOW_BELOW | TEXT_SHADOW_MASKED_BELOW);
    m_colour = value & 0xFFFFFF;
    if (m_colourMode != 0 && m_colour == 0) m_colour = 0xFFFFFF;
}

void Canvas::DrawOne(double x, double y, const QString& text, int deviceAlign) {
    const QFontMetricsF metrics(m_font);
    const int px = Round(x);
    const int py = Round(y);
    const auto place = [&](double dx, double dy) {
        double left = 0;
        const double advance = metrics.horizontalAdvance(text);
        if ((deviceAlign & ALIGN_HORIZONTAL) == ALIGN_CENTRE) {
            left = -advance / 2;
        } else if ((deviceAlign & ALIGN_HORIZONTAL) == ALIGN_RIGHT) {
            left = -advance;
        }
        const double baseline =
            (deviceAlign & ALIGN_BOTTOM) != 0 ? -metrics.descent() : metrics.ascent();
        m_target.drawText(QPointF(dx + left, dy + baseline), text);
    };
    if (m_angle == 0) {
        place(px, py);
        return;
    }
    m_target.save();
    m_target.translate(px, py);
    m_target.rotate(-m_angle);
    place(0, 0);
    m_target.restore();
}

void Canvas::DrawShadowed(double x, double y, const QString& text, int deviceAlign) {
    const uint32_t masked = m_colour & 0x808080;
    if (m_colourMode == 0) {
        m_target.setPen(ColourOf(m_colour));
        DrawOne(x, y, text, deviceAlign);
        return;
    }
    const bool colourBelow = (m_colourMode & TEXT_SHADOW_BELOW) != 0;
    m_target.setPen(ColourOf(colourBelow ? m_colour : masked));
    DrawOne(x + 1, y + 1, text, deviceAlign);
    m_target.setPen(ColourOf(colourBelow ? masked : m_colour));
    DrawOne(x, y, text, deviceAlign);
}

void Canvas::DrawText(double row, double column, std::string_view text) {
    const QString all = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    double x = column * m_scaleX + m_offsetX;
    double y = row * m_scaleY + m_offsetY;
    const double radians = m_angle * RADIANS_PER_DEGREE;
    const double along = std::cos(radians);
    const double across = std::sin(radians);
    if (m_centreVertically) {
        const double half = QFontMetricsF(m_font).height() / 2;
        if (m_angle == 0) {
            y += half;
        } else {
            x += half * across;
            y += half * along;
        }
    }
    const QPen savedPen = m_target.pen();
    if (m_charPitch == 0) {
        DrawShadowed(x, y, all, m_deviceAlign);
        m_target.setPen(savedPen);
        return;
    }
    const QList<uint> characters = all.toUcs4();
    double cells = 0;
    for (const uint c : characters) cells += IsWideCharacter(static_cast<char32_t>(c)) ? 2 : 1;
    const double s = m_charPitch;
    double offset = s / 2;
    if ((m_alignFlags & ALIGN_HORIZONTAL) == ALIGN_CENTRE) {
        offset = -(cells - 1) * s / 2;
    } else if ((m_alignFlags & ALIGN_HORIZONTAL) == ALIGN_RIGHT) {
        offset = -(cells - 0.5) * s;
    }
    for (const uint c : characters) {
        const auto character = static_cast<char32_t>(c);
        const bool wide = IsWideCharacter(character);
        const double centre = offset + (wide ? (s + 1) / 2 : 0);
        const QString one = QString::fromUcs4(&character, 1);
        DrawShadowed(x + centre * along, y - centre * across, one, m_deviceAlign);
        offset += wide ? 2 * s : s;
    }
    m_target.setPen(savedPen);
}

void Canvas::SetPen(int width, int style, uint32_t colour, const std::vector<int>& dashes) {
    int n = width;
    if (width > 1) {
        n = static_cast<int>(width * m_scaleX + 1);
    } else if (width < 0) {
        n = -width;
    }
    const QColor penColour = ColourOf(colour);
    if (style == PEN_NONE) {
        m_pen = QPen(Qt::NoPen);
        return;
    }
    if (style == PEN_SOLID) {
        m_pen = QPen(penColour, n, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        return;
    }
    if (isNtPlatform) {
        QList<qreal> pattern;
        if (!dashes.empty()) {
            for (const int dash : dashes) pattern.push_back(static_cast<int>(dash * m_scaleX + 1));
        } else if (style == PEN_DASH) {
            pattern = {8, 8};
        } else if (style == PEN_DOT) {
            pattern = {4, 4};
        } else if (style == PEN_DASH_DOT) {
            pattern = {8, 2, 2, 2};
        } else if (style == PEN_DASH_DOT_DOT) {
            pattern = {8, 2, 2, 2, 2, 2};
        }
        m_pen = QPen(penColour, n, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        if (pattern.size() % 2 == 0 && !pattern.empty()) {
            // Qt counts dash lengths in pen widths.
            for (qreal& length : pattern) length /= std::max(n, 1);
            m_pen.setDashPattern(pattern);
        }
        m_lineWidth = 1;
        return;
    }
    Qt::PenStyle plain = Qt::SolidLine;
    if (dashes.empty()) {
        if (style == PEN_DASH) plain = Qt::DashLine;
        if (style == PEN_DOT) plain = Qt::DotLine;
        if (style == PEN_DASH_DOT) plain = Qt::DashDotLine;
        if (style == PEN_DASH_DOT_DOT) plain = Qt::DashDotDotLine;
    }
    m_pen = QPen(penColour, n, plain, Qt::SquareCap, Qt::MiterJoin);
    m_lineWidth = std::max(n, 1);
}

void Canvas::SetBrush(int32_t colour, int patternType, int density) {
    if (colour == -1) {
        m_brush = QBrush(Qt::NoBrush);
    } else if (patternType == -1) {
        m_brush = QBrush(ColourOf(static_cast<uint32_t>(colour)));
    } else {
        m_brush = QBrush(PatternTile(static_cast<uint32_t>(colour), patternType, density));
    }
}

void Canvas::SetCulling(int top, int left, int bottom, int right) {
    m_clipTop = top;
    m_clipLeft = left;
    m_clipBottom = bottom;
    m_clipRight = right;
}

void Canvas::Rectangle(int top, int left, int bottom, int right, bool fill) {
    const int t = Round(top * m_scaleY + m_offsetY);
    const int l = Round(left * m_scaleX + m_offsetX);
    const int b = Round(bottom * m_scaleY + m_offsetY);
    const int r = Round(right * m_scaleX + m_offsetX);
    if (m_clipBottom != NO_CULLING &&
        (b < m_clipTop || t > m_clipBottom || r < m_clipLeft || l > m_clipRight)) {
        return;
    }
    if (fill && m_brush.style() != Qt::NoBrush) {
        m_target.fillRect(QRect(l, t, r - l + 1, b - t + 1), m_brush);
    }
    if (m_pen.style() == Qt::NoPen) return;
    QPen outline = m_pen;
    // Nested outlines are each one pixel wide.
    if (m_lineWidth > 1) outline.setWidth(0);
    m_target.setPen(outline);
    m_target.setBrush(Qt::NoBrush);
    for (int i = 0; i < m_lineWidth; ++i) {
        const int d = m_lineWidth / 2 - i;
        // Through pixel centres, clockwise from the top-left corner, so that
        // the edges are the edge pixels and a dash pattern starts there.
        const double x0 = l - d + 0.5;
        const double y0 = t - d + 0.5;
        const double x1 = r + d + 0.5;
        const double y1 = b + d + 0.5;
        const QPointF corners[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        m_target.drawPolygon(corners, 4);
    }
}

void Canvas::DrawPicture(int width, int height, const uint32_t* pixels, const DeviceRect& room,
                         int inflate, bool mayTurn) {
    if (pixels == nullptr || width <= 0 || height <= 0) return;
    const double x0 = room.left * m_scaleX + m_offsetX;
    const double y0 = room.top * m_scaleY + m_offsetY;
    double roomWidth = (room.right - room.left) * m_scaleX;
    double roomHeight = (room.bottom - room.top) * m_scaleY;
    if (room.top == room.bottom) {
        roomWidth = width * m_scaleX;
        roomHeight = height * m_scaleY;
    }

    bool turn = false;
    int drawnWidth = width;
    int drawnHeight = height;
    if (height > roomHeight || width > roomWidth) {
        double factor = std::min(roomWidth / width, roomHeight / height);
        const double turnedFactor = std::min(roomWidth / height, roomHeight / width);
        if (mayTurn && turnedFactor > factor) {
            turn = true;
            factor = std::min(turnedFactor, 1.0);
        }
        drawnWidth = std::max(1, Round(factor * (turn ? height : width)));
        drawnHeight = std::max(1, Round(factor * (turn ? width : height)));
    }
    const int left = Round(x0) + std::max(0, (Round(roomWidth) - drawnWidth) / 2);
    const int top = Round(y0) + std::max(0, (Round(roomHeight) - drawnHeight) / 2);

    DisplayPicture turned;
    int pictureWidth = width;
    int pictureHeight = height;
    if (turn) {
        turned = TurnCounterClockwise(width, height, pixels);
        pixels = turned.get();
        pictureWidth = height;
        pictureHeight = width;
    }
    const bool resize = drawnWidth != pictureWidth || drawnHeight != pictureHeight;
    QImage image;
    if (pixels == nullptr) {
        // Out of memory for the turn: the background alone.
    } else if (!resize) {
        // The picture's own words are the device's pixel format: drawn as
        // they are, without a copy.
        image = QImage(reinterpret_cast<const uchar*>(pixels), pictureWidth, pictureHeight,
                       static_cast<qsizetype>(pictureWidth) * 4, QImage::Format_RGB32);
    } else {
        // The own scaler rather than Qt's smooth scaling: it averages areas
        // as halftone stretching does, and gives the same pixels on every
        // platform.
        image = QImage(drawnWidth, drawnHeight, QImage::Format_RGB32);
        if (!image.isNull()) {
            AreaAverageScale(pixels, pictureWidth, pictureHeight, pictureWidth,
                             reinterpret_cast<uint32_t*>(image.bits()), drawnWidth, drawnHeight,
                             image.bytesPerLine() / 4);
        }
    }

    const int fillLeft = Round(x0);
    const int fillTop = Round(y0);
    const int fillRight = Round((room.right + inflate) * m_scaleX + m_offsetX);
    const int fillBottom = Round((room.bottom + inflate) * m_scaleY + m_offsetY);
    if (m_brush.style() != Qt::NoBrush) {
        QRegion background(QRect(fillLeft, fillTop, fillRight - fillLeft, fillBottom - fillTop));
        // The opaque picture covers its own part: a full screen is not
        // filled only to be painted over.
        if (!image.isNull()) background -= QRect(left, top, drawnWidth, drawnHeight);
        for (const QRect& part : background) m_target.fillRect(part, m_brush);
    }
    if (image.isNull()) return;
    m_target.drawImage(QPoint(left, top), image);
    pictureRect = {left, top, left + drawnWidth, top + drawnHeight};
}

}  // namespace tofra
