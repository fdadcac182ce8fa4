// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's preview: the pane right of the folder part, the picture
// decoded for it at a reduced scale, and how that picture is drawn.
#pragma once

#include <string>

#include <QRect>
#include <QString>

#include "viewer/core/image_list.h"
#include "viewer/jpeg/jpeg_loader.h"

class QPainter;

namespace tofra {

// GUI thread only.
class PreviewPane {
  public:
    // The window rows above the pane (status line and tree caption).
    static constexpr int TOP = 32;

    // The pane begins at Left(); 0 while the preview is closed.
    bool Open() const { return m_left != 0; }
    int Left() const { return m_left; }
    void SetLeft(int left) { m_left = left; }

    // 4: the small preview, 2: the large one ("拡" / "縮").
    int Scale() const { return m_previewScale; }
    void SetScale(int scale) { m_previewScale = scale; }
    // The reduction the shown picture was decoded at.
    int DecodeScale() const { return m_decodeScale; }

    // Decodes the picture at the list's currentIndex (which must be in
    // range) at the preview's scale, once more at twice the size when that
    // comes out small, and makes its path the list's currentImagePath. False
    // when the file cannot be decoded: no picture is then held.
    bool Load(ImageList& list);
    // The same for the picture at `path`, leaving the list alone.
    bool LoadFile(const std::string& path);
    bool HasPicture() const { return static_cast<bool>(m_picture); }
    // True after a Load that found the picture undecodable, until Drop.
    bool LoadFailed() const { return m_loadFailed; }
    void Drop() {
        m_picture.reset();
        m_loadFailed = false;
    }

    // Paints the pane of a window of width × height: the picture fitted into
    // it (never turned) when `showPicture` and one is held, else the pane
    // filled with the brush, with UNDECODABLE_PICTURE_TEXT on it when the
    // last Load failed.
    void Paint(QPainter& painter, int width, int height, bool showPicture);
    // The window rectangle the picture covered when last drawn.
    QRect PictureRect() const { return m_pictureRect; }
    // The helper video's picture area after the preview size toggle.
    void SetPictureRect(const QRect& rect) { m_pictureRect = rect; }

    // The status line of the shown picture at its original size.
    QString StatusText(const ImageList& list) const;

  private:
    int m_left = 0;
    int m_previewScale = 4;
    int m_decodeScale = 4;
    DisplayPicture m_picture;
    bool m_loadFailed = false;
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
    QRect m_pictureRect;
};

}  // namespace tofra
