// SPDX-License-Identifier: GPL-3.0-or-later
// The full-screen view's loading, painting and inputs.
#include "viewer/ui/full_screen_view.h"

#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>
#include <optional>

#include "platform/qt/qt_mouse_input.h"
#include "platform/qt/virtual_keys.h"
#include "viewer/ui/canvas.h"

namespace tofra {

FullScreenView::FullScreenView(WorkerHandOver& lists, const ViewerContext& context, QWidget* parent)
    : QDialog(parent),
      m_lists(lists),
      m_context(context),
      m_listing(lists.WorkerRunning()),
      m_host(*this, lists, context),
      m_navigator(m_host, m_timers) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle("Tofra");
    // Everything here is painted: assistive technology reads the status.
    setAccessibleName(QStringLiteral("全画面表示"));
    // Painted whole on every paint: no background fill first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // A cursor of the view's own: it goes with the view however it closes.
    setCursor(Qt::BlankCursor);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        setScreen(screen);
        setGeometry(screen->geometry());
    }
    setWindowState(Qt::WindowFullScreen);
    if (!m_listing) LoadAndShowCurrent();
}

FullScreenView::~FullScreenView() { m_navigator.StopTimer(); }

void FullScreenView::LoadAndShowCurrent() {
    m_picture.reset();
    ImageList& list = m_lists.List();
    const int count = list.Count();
    if (count == 0 || list.currentIndex < 0 || list.currentIndex >= count) return;
    list.currentImagePath = std::string(list.EntryAt(list.currentIndex).path);
    m_picture = LoadDisplayPicture(list.currentImagePath, m_pictureWidth, m_pictureHeight, 0);
    setAccessibleDescription(m_picture ? StatusText()
                                       : StatusText() + QStringLiteral(" — ") +
                                             QString::fromUtf8(UNDECODABLE_PICTURE_TEXT));
    if (isVisible()) repaint();
}

bool FullScreenView::ShowWhileListing(const std::string& path, const QString& status) {
    m_picture = LoadDisplayPicture(path, m_pictureWidth, m_pictureHeight, 0);
    if (!m_picture) return false;
    SetListingStatus(status);
    if (isVisible()) repaint();
    return true;
}

void FullScreenView::SetListingStatus(const QString& status) {
    m_listingStatus = status;
    setAccessibleDescription(status);
    if (isVisible()) update();
}

void FullScreenView::ListReady() {
    m_listing = false;
    if (m_lists.List().Empty()) {
        Close();
        return;
    }
    LoadAndShowCurrent();
}

void DrawUndecodableNotice(QPainter& painter, const QRect& area) {
    painter.save();
    painter.setPen(QColor(200, 200, 200));
    painter.drawText(area, Qt::AlignCenter, QString::fromUtf8(UNDECODABLE_PICTURE_TEXT));
    painter.restore();
}

QString PictureStatusText(const ImageList& list, int width, int height) {
    const QString path = QString::fromStdString(list.currentImagePath);
    if (list.matchCount == -1) {
        return QString("%1/%2 %3").arg(list.currentIndex + 1).arg(list.Count()).arg(path);
    }
    return QString("%1/%2:%3 (%4×%5)%6")
        .arg(list.currentIndex + 1)
        .arg(list.matchCount)
        .arg(list.Count())
        .arg(width)
        .arg(height)
        .arg(path);
}

QString FullScreenView::StatusText() const {
    if (m_listing) return m_listingStatus;
    return PictureStatusText(m_lists.List(), m_pictureWidth, m_pictureHeight);
}

void FullScreenView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Canvas canvas(painter, height(), width(), height(), width());
    canvas.SetPen(1, PEN_NONE, 0);
    canvas.SetBrush(0, -1, 0);
    if (m_picture) {
        canvas.DrawPicture(m_pictureWidth, m_pictureHeight, m_picture.get(),
                           {0, 0, width(), height()}, 0,
                           (m_context.viewerFlags & FLAG_ROTATE_FULLSCREEN) != 0);
        ++m_paintCount;
    } else {
        // An undecodable picture leaves no earlier one behind its status.
        canvas.Rectangle(0, 0, height() - 1, width() - 1, true);
        DrawUndecodableNotice(painter, rect());
    }
    // Size 12 Gothic at the default pitch: 6 pixels a half-width character.
    canvas.SetFont(12, 0, 0, 0, 400, 0);
    canvas.SetAlignment(3);
    canvas.SetTextColour(0xFFFFFF);
    canvas.DrawText(0, 6, StatusText().toStdString());
}

void FullScreenView::Run(StepCommand command) {
    if (command.op == StepOp::CLOSE_VIEW) {
        Close();
        return;
    }
    // Nothing to step through until the list is there.
    if (m_listing) return;
    m_navigator.Execute(command);
}

void FullScreenView::Close() {
    m_navigator.StopTimer();
    done(0);
}

void FullScreenView::reject() { Close(); }

void FullScreenView::accept() { Run({StepOp::NEXT}); }

void FullScreenView::keyPressEvent(QKeyEvent* event) {
    const StepCommand command = FullScreenKey(VirtualKeyOf(*event));
    if (command.op == StepOp::NONE) {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
    Run(command);
}

void FullScreenView::mousePressEvent(QMouseEvent* event) { RunMouse(*event); }

void FullScreenView::mouseReleaseEvent(QMouseEvent* event) { RunMouse(*event); }

void FullScreenView::RunMouse(const QMouseEvent& event) {
    const MouseEventInput mouse = MouseInputOf(event);
    if (mouse.extraButton != 0) {
        Run(ExtraButtonCommand(mouse.extraButton));
    } else if (mouse.message) {
        Run(FullScreenMouse(*mouse.message, mouse.held));
    }
}

void FullScreenView::wheelEvent(QWheelEvent* event) {
    event->accept();
    const int delta = event->angleDelta().y();
    if (delta != 0) Run(FullScreenWheel(delta));
}

void FullScreenView::timerEvent(QTimerEvent* event) {
    if (m_timers.IdOf(event->timerId()) == 0) {
        QDialog::timerEvent(event);
        return;
    }
    m_navigator.Tick();
}

}  // namespace tofra
