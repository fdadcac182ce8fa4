// SPDX-License-Identifier: GPL-3.0-or-later
// The full-screen view: the current picture decoded at full size and fitted
// to the primary screen on black, its status in small white text at the top
// left, the cursor hidden. Modal over the main window; it steps through the
// same image list with its own timer.
#pragma once

#include <string>

#include <QDialog>
#include <QString>

#include "viewer/core/image_list.h"
#include "viewer/core/list_navigator_host.h"
#include "viewer/core/navigator.h"
#include "viewer/core/worker_hand_over.h"
#include "viewer/jpeg/jpeg_loader.h"
#include "viewer/ui/window_timers.h"

class QPainter;
class QRect;

namespace tofra {

// The status of the current picture, "position/count path", or once sorted by
// similarity "position/matches:count (width×height)path". GUI thread only.
QString PictureStatusText(const ImageList& list, int width, int height);

// The short text an undecodable picture shows in place of itself.
inline constexpr char UNDECODABLE_PICTURE_TEXT[] = "この画像は表示できません";
// Draws that text centred in `area` (already filled black).
void DrawUndecodableNotice(QPainter& painter, const QRect& area);

// GUI thread only. Open while the image list is not empty and no worker holds
// it, or while the folder scan holds it, showing the picture that will be
// current (ShowWhileListing) until ListReady; the list's currentIndex and
// currentImagePath keep the view's last picture. Pictures turn to fit when the
// context's viewerFlags say so.
class FullScreenView : public QDialog {
    Q_OBJECT
  public:
    // The intervals are the context's settings, read at each timer start.
    FullScreenView(WorkerHandOver& lists, const ViewerContext& context, QWidget* parent);
    ~FullScreenView() override;

    void LoadAndShowCurrent();
    // While the scan holds the list: shows the picture at `path` with the
    // status `status`; input only closes the view. False when it cannot be
    // decoded (nothing is shown then).
    bool ShowWhileListing(const std::string& path, const QString& status);
    void SetListingStatus(const QString& status);
    // The list is back: the view shows its current picture and steps through
    // it; an empty list closes the view.
    void ListReady();
    // As Escape does.
    void Close();
    bool TimerRunning() const { return m_navigator.TimerRunning(); }
    QString StatusText() const;
    // Pictures drawn since the view opened (for measurements).
    int PaintCount() const { return m_paintCount; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void reject() override;
    void accept() override;

  private:
    class ViewHost : public ListNavigatorHost {
      public:
        ViewHost(FullScreenView& view, WorkerHandOver& lists, const ViewerContext& context)
            : ListNavigatorHost(lists, context, StepView::FULL_SCREEN), m_view(view) {}
        void ShowCurrent() override { m_view.LoadAndShowCurrent(); }

      private:
        FullScreenView& m_view;
    };

    void Run(StepCommand command);
    void RunMouse(const QMouseEvent& event);

    WorkerHandOver& m_lists;
    const ViewerContext& m_context;
    // The scan holds the list: m_listingStatus is the status shown.
    bool m_listing = false;
    QString m_listingStatus;
    ViewHost m_host;
    WindowTimers m_timers{this};
    Navigator m_navigator;
    DisplayPicture m_picture;
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
    int m_paintCount = 0;
};

}  // namespace tofra
