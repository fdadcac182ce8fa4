// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing toolkit: wraps a QPainter for one paint, maps design units
// (row, column; vertical first) to device pixels, owns its font, pen and
// brush, draws text on a fixed character pitch, rectangles, and decoded
// pictures fitted into a rectangle. GUI thread only.
//
// Colours are 0x00BBGGRR values. Rectangles of pictures are given as (left,
// top, right, bottom) with right and bottom exclusive.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <string_view>
#include <vector>

namespace tofra {

// Text colour bits: shadowed text (see SetTextColour).
inline constexpr uint32_t TEXT_SHADOW_BELOW = 0x1000000;
inline constexpr uint32_t TEXT_SHADOW_MASKED_BELOW = 0x2000000;

// SetFont style flags.
inline constexpr int FONT_UNDERLINE = 1;
inline constexpr int FONT_ITALIC = 2;
inline constexpr int FONT_STRIKE_OUT = 4;
inline constexpr int FONT_DEVICE_SPACING = 16;  // pitch as device letter spacing
inline constexpr int FONT_MINCHO = 32;          // "ＭＳ 明朝" instead of "ＭＳ ゴシック"

// SetPen styles.
inline constexpr int PEN_SOLID = 0;
inline constexpr int PEN_DASH = 1;
inline constexpr int PEN_DOT = 2;
inline constexpr int PEN_DASH_DOT = 3;
inline constexpr int PEN_DASH_DOT_DOT = 4;
inline constexpr int PEN_NONE = 5;

inline constexpr int NO_CULLING = 0x7fff;

// Edges of a rectangle; right and bottom are exclusive.
struct DeviceRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const DeviceRect&) const = default;
};

class Canvas {
  public:
    // Initialise: scale = device size / design size; font of height
    // scaleY × 24, "ＭＳ 明朝"; bottom-centre alignment; pitch scaleX × 12;
    // solid black pen of width 0; hollow brush; black text; no culling. The
    // painter's state is restored when the canvas ends (release).
    Canvas(QPainter& target, int designHeight, int designWidth, int deviceHeight, int deviceWidth);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // size < 0: device pixels; pitch 0: size / 2, < 0: device pixels;
    // width ≠ 0 makes the font that wide and the pitch that width. With
    // FONT_DEVICE_SPACING the pitch becomes letter spacing, strings are
    // drawn whole and the face stays as it was; otherwise the face is
    // "ＭＳ ゴシック", or "ＭＳ 明朝" with FONT_MINCHO.
    void SetFont(int size, int pitch, int width, int angle, int weight, int flags);
    // Position 1–9, column-wise: 1–3 left, 4–6 centre, 7–9 right; 1, 4, 7
    // bottom, 2, 5, 8 middle, 3, 6, 9 top.
    void SetAlignment(int position);
    // A plain colour, or with TEXT_SHADOW_BELOW (the colour one pixel right
    // and down, then the colour & 0x808080 in place) or
    // TEXT_SHADOW_MASKED_BELOW (the masked colour below, the colour in
    // place); a shadowed colour part 0 means white.
    void SetTextColour(uint32_t value);
    // UTF-8 text. With a pitch each character is centred in its cell; a
    // full-width (East Asian wide) character takes two cells.
    void DrawText(double row, double column, std::string_view text);
    // Dashed styles take `dashes` (design units) when given, else the
    // style's own pattern.
    void SetPen(int width, int style, uint32_t colour, const std::vector<int>& dashes = {});
    // colour −1: hollow; pattern −1: solid; otherwise an 8 × 8 pattern on
    // white: types 0–5 lines (0 horizontal, 1 vertical, 2 falling, 3 rising,
    // 4 = 0 + 1, 5 = 2 + 3; density 2: every 2 pixels, ≤ 4: every 4,
    // otherwise one line), 10–13 dots (1, 2, 4, 8).
    void SetBrush(int32_t colour, int patternType, int density);
    // Rectangles wholly outside these device bounds are not drawn;
    // bottom = NO_CULLING switches culling off.
    void SetCulling(int top, int left, int bottom, int right);
    // Edges inclusive: fill with the brush, then outline with the pen.
    void Rectangle(int top, int left, int bottom, int right, bool fill);
    // A DisplayPicture (0xFFRRGGBB words, rows top-down) fitted into the room
    // (left, top)–(right, bottom): never enlarged, centred, turned
    // counter-clockwise (its top edge to the left) when `mayTurn` (the
    // viewer's FLAG_ROTATE_FULLSCREEN, off in the preview) and that shows it
    // larger. The room grown
    // by `inflate` to the right and bottom is filled with the brush first.
    // top == bottom means a room of the picture's own size. A reduced
    // picture is resampled by the toolkit's own area-averaging scaler. Sets
    // pictureRect.
    void DrawPicture(int width, int height, const uint32_t* pixels, const DeviceRect& room,
                     int inflate, bool mayTurn);

    // The device rectangle the last picture covered.
    DeviceRect pictureRect;
    // True (always so here): dashed pens take the canvas's own patterns,
    // scaled to the design; false: the stock dash styles. Read by SetPen.
    bool isNtPlatform = true;

  private:
    void ApplyFont();
    void DrawShadowed(double x, double y, const QString& text, int deviceAlign);
    void DrawOne(double x, double y, const QString& text, int deviceAlign);

    QPainter& m_target;
    double m_scaleX;
    double m_scaleY;
    int m_offsetY = 0;
    int m_offsetX = 0;
    double m_charPitch;
    int m_alignFlags = 14;
    int m_deviceAlign = 14;
    bool m_centreVertically = false;
    int m_angle = 0;
    int m_lineWidth = 1;
    uint32_t m_colourMode = 0;
    uint32_t m_colour = 0;
    int m_clipTop = 0;
    int m_clipBottom = NO_CULLING;
    int m_clipLeft = 0;
    int m_clipRight = 0;
    QFont m_font;
    QPen m_pen;
    QBrush m_brush;
};

}  // namespace tofra
