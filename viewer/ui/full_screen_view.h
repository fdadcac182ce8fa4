// The full-screen view: the current picture decoded at full size and fitted
// to the primary screen on black, its status in small white text at the top
// left, the cursor hidden. Modal over the main window; it steps through the
// same image list with its own timer.
#pragma once

#include <QDialog>
#include <QString>

#include "viewer/core/list_navigator_host.h"
#include "viewer/core/navigator.h"
#include "viewer/jpeg/jpeg_loader.h"
#include "viewer/ui/window_timers.h"

namespace tofra {

// The status of the current picture, "position/count path", or once sorted by
// similarity "position/matches:count (width×height)path". GUI thread only.
QString PictureStatusText(int width, int height);

// GUI thread only. Open only while the image list is not empty and no worker
// runs; currentIndex and currentImagePath keep the view's last picture.
class FullScreenView : public QDialog {
    Q_OBJECT
  public:
    // Intervals are the settings' own, read at each timer start.
    FullScreenView(const int& fullScreenIntervalMs, const int& fastStepIntervalMs, QWidget* parent);
    ~FullScreenView() override;

    void LoadAndShowCurrent();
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
        explicit ViewHost(FullScreenView& view) : m_view(view) {}
        void ShowCurrent() override { m_view.LoadAndShowCurrent(); }

      private:
        FullScreenView& m_view;
    };

    void Run(StepCommand command);
    void Close();

    ViewHost m_host{*this};
    WindowTimers m_timers{this};
    Navigator m_navigator;
    BgrPicture m_picture;
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
    int m_paintCount = 0;
};

}  // namespace tofra
