// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding and drawing the preview's picture.
#include "viewer/ui/preview_pane.h"

#include <QPainter>

#include "viewer/ui/canvas.h"
#include "viewer/ui/full_screen_view.h"

namespace tofra {

bool PreviewPane::Load(ImageList& list) {
    list.currentImagePath = std::string(list.EntryAt(list.currentIndex).path);
    return LoadFile(list.currentImagePath);
}

bool PreviewPane::LoadFile(const std::string& path) {
    m_picture.reset();
    m_decodeScale = m_previewScale;
    m_picture = LoadDisplayPicture(path, m_pictureWidth, m_pictureHeight, m_decodeScale);
    if (m_picture) {
        const int retryBelow = m_previewScale == 4 ? 80 : 160;
        if (m_pictureHeight <= retryBelow) {
            m_picture.reset();
            m_decodeScale = m_previewScale == 4 ? 2 : 1;
            m_picture = LoadDisplayPicture(path, m_pictureWidth, m_pictureHeight,
                                           m_decodeScale == 1 ? 0 : m_decodeScale);
        }
    }
    m_loadFailed = !m_picture;
    return static_cast<bool>(m_picture);
}

void PreviewPane::Paint(QPainter& painter, int width, int height, bool showPicture) {
    Canvas canvas(painter, height, width, height, width);
    canvas.SetPen(1, PEN_NONE, 0);
    canvas.SetBrush(0, -1, 0);
    if (showPicture && m_picture) {
        // The preview never turns pictures.
        canvas.DrawPicture(m_pictureWidth, m_pictureHeight, m_picture.get(),
                           {m_left, TOP, width - 4, height - 4}, 4, false);
        const DeviceRect& drawn = canvas.pictureRect;
        m_pictureRect =
            QRect(QPoint(drawn.left, drawn.top), QPoint(drawn.right - 1, drawn.bottom - 1));
        return;
    }
    canvas.Rectangle(TOP, m_left, height - 1, width - 1, true);
    if (showPicture && m_loadFailed) {
        DrawUndecodableNotice(painter, QRect(QPoint(m_left, TOP), QPoint(width - 1, height - 1)));
    }
}

QString PreviewPane::StatusText(const ImageList& list) const {
    return PictureStatusText(list, m_decodeScale * m_pictureWidth, m_decodeScale * m_pictureHeight);
}

}  // namespace tofra
