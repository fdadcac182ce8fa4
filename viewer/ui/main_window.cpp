// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the routing of commands, inputs, worker reports and
// messages, the folder selection, the preview's opening and closing, the
// full-screen view and the window's side of the worker hand-over.
#include "viewer/ui/main_window.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include "common/protocol.h"
#include "platform/qt/qt_mouse_input.h"
#include "platform/qt/virtual_keys.h"
#include "viewer/core/viewer_command_line.h"
#include "viewer/ui/full_screen_view.h"
#include "viewer/ui/native_text_label.h"

namespace tofra {

namespace {

// The folder part's client size before the first size notification.
constexpr int INITIAL_WIDTH = 400;
constexpr int INITIAL_HEIGHT = 340;

// The status line while the subfolder scan runs: the position is not known
// until the list is complete.
QString ListingStatusText(int32_t listed, const std::string& path) {
    const QString count = QStringLiteral("…/%1").arg(listed);
    return path.empty() ? count : count + ' ' + QString::fromStdString(path);
}

// A strip of film (data/icons): the pictures Tofra shows come from videos.
QIcon AppIcon() {
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/%1/org.tofra.Tofra.png").arg(size), QSize(size, size));
    }
    return icon;
}

}  // namespace

MainWindow::MainWindow(ViewerContext& context, ImageList list, MainWindowStart start,
                       QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_initialFolder(std::move(start.initialFolder)),
      m_controls(*this, *this, start.treeRoot),
      m_titleBar(*this, {[this] { OnMaximizeBox(); }, [this] { OnMinimized(); },
                         [this] { OnRestored(); }}),
      m_relay(*this,
              {[this] { StepProgress(); }, [this](int32_t maximum) { SetProgressRange(maximum); },
               [this](WorkerDone done) { OnWorkerDone(std::move(done)); },
               [this](int32_t listed) { OnListGrown(listed); },
               [this](const std::string& path) { ShowWhileListing(path); }}),
      m_lists(std::move(list)) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowTitle("Tofra");
    setAcceptDrops(true);
    resize(INITIAL_WIDTH, INITIAL_HEIGHT);
    UpdateMinimumSize();
    ConnectControls();
    m_commands.Bind(CMD_PLAY, [this] { m_helperVideo.OnPlayCommand(); });
    // Made after the window's flags: its native window makes the window's.
    m_pathCarrier = new NativeTextLabel(m_messages.Connection(), this);
    m_pathCarrier->setObjectName("pathCarrier");
    m_pathCarrier->hide();

    m_preview.SetScale(4);
    List().matchCount = -1;
    m_context.viewerFlags |= FLAG_SUBFOLDERS;
    m_controls.subfolders->setChecked(true);

    // Set before a start-up scan begins: the scan is given it.
    if (m_initialFolder.empty()) m_initialFolder = QDir::currentPath().toStdString();
    m_context.currentFolder = m_initialFolder;

    const int startMode = List().startMode;
    if (startMode == 1) OpenPreview();
    if (startMode == 2) EnterFullScreen();
    SelectFolder(m_initialFolder);
}

MainWindow::~MainWindow() = default;

void MainWindow::ConnectControls() {
    FolderTreeCtrl* tree = m_controls.tree;
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { OnFolderChanged(current); });
    connect(m_controls.model, &QFileSystemModel::rowsInserted, this,
            [this](const QModelIndex& folder) { OnFoldersInserted(folder); });
    connect(m_controls.model, &QFileSystemModel::layoutChanged, this, [this] {
        if (m_keepSelectionInView) ScrollToSelection();
    });
    connect(tree->verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this] { m_keepSelectionInView = false; });
    connect(m_controls.subfolders, &QCheckBox::clicked, this,
            [this] { RunCommand(CMD_SUBFOLDERS); });
    for (const auto& [id, button] : m_controls.buttons) {
        connect(button, &QPushButton::clicked, this, [this, id = id] { RunCommand(id); });
    }
}

void MainWindow::BindCommand(int id, std::function<void()> handler) {
    m_commands.Bind(id, std::move(handler));
    // "起" and "設" are usable from the start; the others wait for pictures.
    // "設" is never taken away, not even by a worker (a start-up scan may run
    // while the commands are bound); "起" comes back with the worker's end.
    if (id == CMD_SETTINGS) m_commands.SetEnabled(id, true);
    if (id == CMD_STARTUP_PROGRAM) m_commands.SetEnabled(id, workerState == 0);
}

void MainWindow::ReturnFocus() {
    // Focus inside the window only: a timer stepping in the background must
    // not pull the window in front of another program's.
    m_controls.tree->setFocus();
}

void MainWindow::RunCommand(int id) {
    switch (id) {
        case CMD_OK:
            if (ImageCount() > 0 && workerState == 0) m_navigator.Next();
            break;
        case CMD_CANCEL:
        case CMD_END:
            OnEnd();
            break;
        case CMD_PREVIEW:
            OnTogglePreview();
            break;
        case CMD_SUBFOLDERS:
            OnSubfolders();
            break;
        case CMD_PREVIEW_SIZE:
            OnPreviewSizeToggle();
            break;
        case CMD_SIMILARITY:
            // "中" stops a worker whatever the video does.
            if (workerState == 1 || !m_helperVideo.OnVideoCommand(id)) OnSimilarityButton();
            break;
        default:
            if (!m_helperVideo.OnVideoCommand(id)) m_commands.Run(id);
            break;
    }
    ReturnFocus();
}

// --- messages --------------------------------------------------------------

void MainWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The window has its X id once shown; helpers learn it from their
    // command lines, which are built only after that.
    if (m_listening) return;
    m_listening = true;
    ListenToHelpers();
}

void MainWindow::RouteMessage(const x11::Message& message) {
    if (message.number >= WM_HELPER_HELLO && message.number <= WM_HELPER_MUTE) {
        m_helperVideo.OnMessage(message.number, message.wParam, message.lParam);
    }
}

// --- folder selection ------------------------------------------------------

void MainWindow::SelectFolder(const std::string& path) {
    const QString shown = QFile::decodeName(QByteArray::fromStdString(path));
    if (QFile::encodeName(shown).toStdString() != path) {
        // Qt leaves such names out of the tree, and its parent is not this
        // folder: no row is made current (the view would take the first one
        // when it gets the focus).
        m_controls.tree->setCurrentIndex(QModelIndex());
        ReportProblem("the folder tree cannot show \"" + path +
                      "\": its name is not valid UTF-8 (its pictures are read all the same)");
        if (workerState == 0 && PreviewOpen()) {
            RebuildImageList(m_lists, m_context, *this, m_relay);
        }
        return;
    }
    // A path that is no folder (a file, a missing path) selects the nearest
    // folder that holds it; the model would otherwise add a file to the tree.
    QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(shown));
    while (!QFileInfo(folder).isDir() && folder != QStringLiteral("/")) {
        folder = QFileInfo(folder).path();
    }
    const QModelIndex index = m_controls.model->index(folder);
    if (!index.isValid()) return;
    m_controls.tree->setCurrentIndex(index);
    ScrollToSelection();
}

void MainWindow::ScrollToSelection() {
    // Before the first paint the tree stays folded: unfolding it lists and
    // watches every folder above the selection (a watch on a folder with
    // many names takes tens of milliseconds), which can wait until the
    // picture is on the screen.
    if (m_firstPaintPending) return;
    m_controls.tree->scrollTo(m_controls.tree->currentIndex(), QAbstractItemView::PositionAtCenter);
}

void MainWindow::OnFoldersInserted(const QModelIndex& parent) {
    // The tree fills in and sorts asynchronously, and folders listed above
    // the selection push it out of view; bring it back until the user
    // scrolls.
    if (!m_keepSelectionInView) return;
    const QModelIndex current = m_controls.tree->currentIndex();
    for (QModelIndex above = current.parent(); above.isValid(); above = above.parent()) {
        if (above == parent) {
            ScrollToSelection();
            return;
        }
    }
}

void MainWindow::OnFolderChanged(const QModelIndex& index) {
    if (!index.isValid()) return;
    const QString path = m_controls.model->filePath(index);
    // The tree is disabled while a worker runs, so only the start-up
    // selection can come here then, naming the folder being scanned.
    if (path.isEmpty() || workerState != 0) return;
    m_context.currentFolder = path.toStdString();
    if (PreviewOpen()) RebuildImageList(m_lists, m_context, *this, m_relay);
}

// --- commands ----------------------------------------------------------------

void MainWindow::OnEnd() { RequestClose(); }

void MainWindow::RequestClose() {
    if (m_helperVideo.HelperStarting()) return;
    // Closing while a worker runs only asks it to stop; its completion
    // closes the window.
    if (RequestWorkerStop()) return;
    DestroyHandler();
    m_closing = true;
    done(0);
}

bool MainWindow::RequestWorkerStop() {
    if (workerState == 0) return false;
    workerState = 2;
    m_lists.RequestStop();
    return true;
}

void MainWindow::DestroyHandler() {
    if (PreviewOpen()) {
        m_preview.SetLeft(0);
        m_navigator.StopTimer();
        List().imageTable.Release();
        m_preview.Drop();
    }
    m_helperVideo.OnViewerDestroyed();
}

void MainWindow::OnTogglePreview() {
    if (PreviewOpen()) {
        ClosePreview();
    } else {
        OpenPreview();
    }
}

void MainWindow::OpenPreview() {
    List().imageTable.Release();
    m_preview.SetLeft(width() - 6);
    m_controls.SetCaption(CMD_PREVIEW, "≪");
    const int delta = m_preview.Scale() == 4 ? 250 : 500;
    resize(width() + delta, height());
    UpdateMinimumSize();
    LayOut();
    if (!m_context.currentFolder.empty() && List().startMode == 0) {
        RebuildImageList(m_lists, m_context, *this, m_relay);
    }
}

void MainWindow::ClosePreview() {
    m_navigator.StopTimer();
    if (!HelperVideoShown()) m_commands.SetEnabled(CMD_PLAY, false);
    for (int id : {CMD_SOURCE_VIDEO, CMD_SIMILARITY, CMD_NAME_SEARCH, CMD_DELETE, CMD_SAMPLING}) {
        m_commands.SetEnabled(id, false);
    }
    // The buttons are off now; the next picture shown decides them afresh.
    m_videoButtonsState = -1;
    m_preview.Drop();
    m_controls.SetCaption(CMD_PREVIEW, "≫");
    const int folderWidth = m_preview.Left() + 6;
    m_preview.SetLeft(0);
    UpdateMinimumSize();
    resize(folderWidth, height());
    LayOut();
    update();
}

void MainWindow::OnSubfolders() {
    if (m_controls.subfolders->isChecked()) {
        m_context.viewerFlags |= FLAG_SUBFOLDERS;
    } else {
        m_context.viewerFlags &= ~FLAG_SUBFOLDERS;
    }
    if (PreviewOpen() && !m_context.currentFolder.empty() && workerState == 0) {
        RebuildImageList(m_lists, m_context, *this, m_relay);
    }
}

void MainWindow::OnPreviewSizeToggle() {
    QLabel* timeLabel = m_controls.timeLabel;
    const bool timeShown = timeLabel->isVisible();
    timeLabel->hide();
    int delta = 0;
    if (m_preview.Scale() == 2) {
        m_preview.SetScale(4);
        m_controls.SetCaption(CMD_PREVIEW_SIZE, "拡");
        delta = -250;
    } else {
        m_preview.SetScale(2);
        m_controls.SetCaption(CMD_PREVIEW_SIZE, "縮");
        delta = 250;
    }
    resize(width() + (PreviewOpen() ? delta : 0), height() + delta);
    LayOut();
    timeLabel->setVisible(timeShown);
    if (HelperVideoShown()) {
        m_helperVideo.AfterPreviewSizeToggle(m_preview.Left(), width(), height(),
                                             m_preview.Scale());
    } else if (PreviewOpen()) {
        LoadAndShowCurrent();
    }
}

void MainWindow::OnSimilarityButton() {
    // While a worker runs the button reads "中" and stops it.
    if (workerState == 1) {
        m_lists.RequestStop();
        return;
    }
    m_commands.Run(CMD_SIMILARITY);
}

void MainWindow::OnOkCommand() { RunCommand(CMD_OK); }

void MainWindow::OnCancelCommand() { RunCommand(CMD_CANCEL); }

void MainWindow::OnAboutCommand() {
    QMessageBox::about(this, "Tofraバージョン情報", "Tofra Version " TOFRA_VERSION);
    ReturnFocus();
}

void MainWindow::reject() { RunCommand(CMD_CANCEL); }

void MainWindow::accept() { RunCommand(CMD_OK); }

// --- input -------------------------------------------------------------------

int MainWindow::ImageCount() const { return m_previewHost.ImageCount(); }

void MainWindow::OnNavigationAction(NavigationAction action) {
    if (ImageCount() == 0 || workerState != 0) return;
    switch (action) {
        case NavigationAction::FULL_SCREEN:
            EnterFullScreen();
            break;
        case NavigationAction::PREVIEW_SIZE_TOGGLE:
            RunCommand(CMD_PREVIEW_SIZE);
            break;
        default:
            m_navigator.Execute(MainWindowCommand(action));
            break;
    }
}

void MainWindow::ForwardKeyToHelper(uint32_t virtualKey) { m_helperVideo.ForwardKey(virtualKey); }

void MainWindow::OnHelperWheel(int delta) { m_helperVideo.OnWheel(delta); }

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // The dialog keys when the tree does not hold the focus; typed
    // characters are swallowed.
    event->accept();
    const uint32_t key = VirtualKeyOf(*event);
    if (key == vk::RETURN) {
        OnOkCommand();
    } else if (key == vk::ESCAPE) {
        OnCancelCommand();
    } else if (key == vk::F1 && !HelperVideoShown()) {
        OnAboutCommand();
    }
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    QDialog::mousePressEvent(event);
    if (ImageCount() == 0 || workerState != 0) return;
    const MouseEventInput mouse = MouseInputOf(*event);
    if (mouse.extraButton != 0) {
        m_navigator.Execute(ExtraButtonCommand(mouse.extraButton));
    } else if (mouse.message && !HelperVideoShown()) {
        m_navigator.Execute(MainWindowMouse(*mouse.message, mouse.held));
    } else {
        return;
    }
    ReturnFocus();
}

void MainWindow::wheelEvent(QWheelEvent* event) {
    event->accept();
    m_controls.tree->HandleWheel(event->angleDelta().y());
}

void MainWindow::timerEvent(QTimerEvent* event) {
    if (m_timers.IdOf(event->timerId()) == 0) {
        QDialog::timerEvent(event);
        return;
    }
    m_navigator.Tick();
}

void MainWindow::PreviewHost::ShowCurrent() {
    m_window.LoadAndShowCurrent();
    m_window.ReturnFocus();
}

// --- full screen -------------------------------------------------------------

void MainWindow::EnterFullScreen() {
    if (workerState != 0) return;
    m_navigator.StopTimer();
    if (PreviewOpen() && List().startMode == 0) {
        m_preview.Drop();
    } else {
        m_fullScreenPending = true;
        if (RebuildImageList(m_lists, m_context, *this, m_relay) == 0) return;
        m_fullScreenPending = false;
    }
    RunFullScreenView();
}

void MainWindow::RunFullScreenView() {
    // One view at a time: the main window's own inputs are blocked while it
    // runs, but a late maximise report is not.
    if (m_fullScreenView != nullptr) return;
    // While the scan runs: on the picture that will be current.
    const bool listing = workerState != 0;
    if (!listing && List().Empty()) {
        SayNoPictures();
        return;
    }
    {
        FullScreenView view(m_lists, m_context, this);
        // An undecodable picture waits for the list, as in the preview.
        if (listing && !view.ShowWhileListing(m_listingPicture,
                                              ListingStatusText(m_listedSoFar, m_listingPicture))) {
            m_listingPicture.clear();
            UpdateListingStatus();
            return;
        }
        m_fullScreenView = &view;
        view.exec();
        m_fullScreenView = nullptr;
    }
    // Closed before the list was there: it does not open again with it.
    m_fullScreenPending = false;
    if (workerState != 0) {
        ReturnFocus();
        return;
    }
    // The list that came back while the start picture was shown is empty.
    if (listing && List().Empty()) {
        SayNoPictures();
        return;
    }
    if (PreviewOpen()) {
        m_videoButtonsState = -1;
        LoadAndShowCurrent();
    }
    ReturnFocus();
}

// --- worker hand-over --------------------------------------------------------

void MainWindow::PrepareForWorker() {
    m_controls.subfolders->setEnabled(false);
    m_controls.tree->setEnabled(false);
    m_commands.SetEnabled(CMD_PREVIEW, false);
    if (!HelperVideoShown()) m_commands.SetEnabled(CMD_PLAY, false);
    for (int id : {CMD_STARTUP_PROGRAM, CMD_DELETE, CMD_PREVIEW_SIZE, CMD_NAME_SEARCH, CMD_SAMPLING,
                   CMD_SOURCE_VIDEO}) {
        m_commands.SetEnabled(id, false);
    }
    // "動" (and "再") are off now: the picture shown after the worker decides
    // them afresh, even when it is a frame as the one before was.
    m_videoButtonsState = -1;
    m_controls.SetCaption(CMD_SIMILARITY, "中");
    m_controls.buttons.at(CMD_SIMILARITY)->setEnabled(true);
    m_controls.status->hide();
    QProgressBar* progressBar = m_controls.progressBar;
    m_controls.PlaceProgressBar(width());
    progressBar->setRange(0, 10000);
    progressBar->setValue(0);
    progressBar->show();
    workerState = 1;
}

void MainWindow::PrepareForFolderScan() {
    PrepareForWorker();
    // The list of a start in full screen opens there.
    if (List().startMode == START_FULL_SCREEN) m_fullScreenPending = true;
    m_controls.progressBar->hide();
    m_controls.status->show();
    m_listedSoFar = 0;
    m_listingPicture.clear();
    UpdateListingStatus();
}

void MainWindow::ShowWhileListing(const std::string& path) {
    // A shown video keeps the picture area.
    if (workerState == 0 || HelperVideoShown()) return;
    if (m_fullScreenPending) {
        m_listingPicture = path;
        UpdateListingStatus();
        if (m_fullScreenView != nullptr) {
            m_fullScreenView->ShowWhileListing(path,
                                               ListingStatusText(m_listedSoFar, m_listingPicture));
        } else {
            // From the window's own loop: the view runs one of its own.
            QTimer::singleShot(0, this, [this] {
                if (workerState == 1 && m_fullScreenPending) RunFullScreenView();
            });
        }
        return;
    }
    if (!PreviewOpen()) return;
    if (!m_preview.LoadFile(path)) {
        // Nothing early rather than a notice the list may not confirm.
        m_preview.Drop();
        return;
    }
    m_listingPicture = path;
    UpdateListingStatus();
    repaint();
}

void MainWindow::OnListGrown(int32_t listed) {
    m_listedSoFar = listed;
    if (workerState != 0) UpdateListingStatus();
}

void MainWindow::UpdateListingStatus() {
    const QString listing = ListingStatusText(m_listedSoFar, m_listingPicture);
    m_controls.status->setText(m_statusNote.isEmpty() ? listing : m_statusNote);
    if (m_fullScreenView != nullptr) m_fullScreenView->SetListingStatus(listing);
}

void MainWindow::StepProgress() {
    QProgressBar* progressBar = m_controls.progressBar;
    if (progressBar->value() < progressBar->maximum()) {
        progressBar->setValue(progressBar->value() + 1);
    }
}

void MainWindow::SetProgressRange(int32_t maximum) {
    m_controls.progressBar->setRange(0, maximum);
    m_controls.progressBar->setValue(0);
}

void MainWindow::OnWorkerDone(WorkerDone done) {
    m_lists.TakeBack(std::move(done.list));
    if (done.worker == WorkerKind::FOLDER_SCAN) {
        // The count is over; a picture shown below puts its own status.
        m_listingPicture.clear();
        m_controls.status->setText(m_statusNote);
    }
    if (workerState == 2) {
        workerState = 0;
        if (m_fullScreenView != nullptr) m_fullScreenView->Close();
        RequestClose();
        return;
    }
    m_controls.progressBar->hide();
    m_controls.status->show();
    m_controls.subfolders->setEnabled(true);
    m_controls.tree->setEnabled(true);
    for (int id : {CMD_PREVIEW, CMD_STARTUP_PROGRAM, CMD_DELETE, CMD_PREVIEW_SIZE, CMD_NAME_SEARCH,
                   CMD_SAMPLING}) {
        m_commands.SetEnabled(id, true);
    }
    m_controls.SetCaption(CMD_SIMILARITY, "類");
    m_commands.SetEnabled(CMD_SIMILARITY, true);
    workerState = 0;
    if (done.worker == WorkerKind::FOLDER_SCAN) {
        if (m_fullScreenPending) {
            // An empty list asked for full screen says so, as the list that
            // is ready at once does.
            m_fullScreenPending = false;
            if (m_fullScreenView != nullptr) {
                m_fullScreenView->ListReady();
            } else {
                RunFullScreenView();
            }
        } else if (!List().Empty() && PreviewOpen()) {
            LoadAndShowCurrent();
        }
        if (List().Empty()) ShowEmptyList();
    } else if (!done.stopped) {
        List().currentIndex = 0;
        if (PreviewOpen()) LoadAndShowCurrent();
    } else if (PreviewOpen() && m_preview.HasPicture()) {
        // Stopped: the same picture stays, and gets back the video buttons
        // the worker took away.
        const ImageList& list = List();
        SetVideoButtons(list.EntryAt(list.currentIndex).videoPrefixLength != 0);
    }
    if (m_rereadAfterWorker) {
        m_rereadAfterWorker = false;
        m_videoHost.RereadFolder();
    }
    ReturnFocus();
}

void MainWindow::AfterFolderScan() {
    const bool any = !List().Empty();
    for (int id : {CMD_SIMILARITY, CMD_NAME_SEARCH, CMD_DELETE}) m_commands.SetEnabled(id, any);
    m_commands.SetEnabled(CMD_SAMPLING, true);
    if (!PreviewOpen()) return;
    if (any) {
        LoadAndShowCurrent();
    } else {
        ShowEmptyList();
    }
}

void MainWindow::SayNoPictures() {
    QMessageBox box(QMessageBox::Critical, "Tofra", "ファイルが存在しません！", QMessageBox::Ok,
                    this);
    box.exec();
    ReturnFocus();
}

void MainWindow::ShowEmptyList() {
    m_controls.status->clear();
    for (int id : {CMD_DELETE, CMD_SIMILARITY, CMD_NAME_SEARCH}) m_commands.SetEnabled(id, false);
    m_preview.Drop();
    update();
}

// --- close, minimise, maximise -----------------------------------------------

std::optional<QString> MainWindow::DroppedPath(const QMimeData* dropped) const {
    if (workerState != 0 || HelperVideoShown() || dropped == nullptr || !dropped->hasUrls()) {
        return {};
    }
    const QList<QUrl> urls = dropped->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
    const QFileInfo info(urls.front().toLocalFile());
    if (info.isDir()) return info.absoluteFilePath();
    if (info.isFile() && IsPictureFileName(info.fileName().toStdString())) {
        return info.absoluteFilePath();
    }
    return {};
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (DroppedPath(event->mimeData())) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const std::optional<QString> path = DroppedPath(event->mimeData());
    if (!path) return;
    event->acceptProposedAction();
    OpenDropped(*path);
}

void MainWindow::OpenDropped(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) {
        SelectFolder(QFile::encodeName(path).toStdString());
        ReturnFocus();
        return;
    }
    // A picture opens as one named at the start does: its folder in the
    // preview, at that picture.
    ImageList& list = List();
    list.startMode = START_PREVIEW;
    list.currentImagePath = path.toStdString();
    if (!PreviewOpen()) OpenPreview();
    const std::string folder = info.absolutePath().toStdString();
    const bool sameFolder = m_context.currentFolder == folder;
    SelectFolder(QFile::encodeName(info.absolutePath()).toStdString());
    if (sameFolder) RebuildImageList(m_lists, m_context, *this, m_relay);
    ReturnFocus();
}

void MainWindow::CloseOnRequest() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != this) {
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
        // Once that dialog's own loop has returned.
        QTimer::singleShot(0, this, [this, modal] {
            if (QApplication::activeModalWidget() != modal) CloseOnRequest();
        });
        return;
    }
    RequestClose();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_closing) {
        event->accept();
        return;
    }
    event->ignore();
    RequestClose();
}

void MainWindow::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) m_titleBar.OnWindowStateChange();
}

void MainWindow::OnMaximizeBox() {
    if (!m_helperVideo.OnMaximizeBox()) EnterFullScreen();
}

void MainWindow::OnMinimized() { m_helperVideo.OnMinimizeBox(); }

void MainWindow::OnRestored() { m_helperVideo.OnRestored(); }

// --- layout and painting -----------------------------------------------------

void MainWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (!m_sizedOnce) {
        m_sizedOnce = true;
        resize(width(), height() + 50);
        // The grown size may come back as no notification of its own.
        LayOut();
        return;
    }
    LayOut();
}

void MainWindow::LayOut() { m_controls.LayOut(width(), height(), m_preview.Left()); }

void MainWindow::SetVideoButtons(bool frame) {
    if (frame && m_videoButtonsState != 1) {
        m_commands.SetEnabled(CMD_PLAY, true);
        m_commands.SetEnabled(CMD_SOURCE_VIDEO, true);
        m_videoButtonsState = 1;
    } else if (!frame && m_videoButtonsState != 0) {
        if (!HelperVideoShown()) m_commands.SetEnabled(CMD_PLAY, false);
        m_commands.SetEnabled(CMD_SOURCE_VIDEO, false);
        m_videoButtonsState = 0;
    }
}

void MainWindow::UpdateMinimumSize() {
    // With the preview open the buttons sit at its left edge: the window
    // keeps at least the folder part.
    const int folderPart = m_controls.FolderPartMinimumWidth();
    setMinimumSize(PreviewOpen() ? std::max(folderPart, m_preview.Left() + 6) : folderPart,
                   MainControls::MINIMUM_HEIGHT);
}

void MainWindow::LoadAndShowCurrent() {
    m_statusNote.clear();
    m_preview.Drop();
    ImageList& list = List();
    const int count = list.Count();
    if (count == 0 || list.currentIndex < 0 || list.currentIndex >= count) return;
    const bool frame = list.EntryAt(list.currentIndex).videoPrefixLength != 0;
    if (m_preview.Load(list)) {
        if (m_fileButtonsOff) {
            m_fileButtonsOff = false;
            m_commands.SetEnabled(CMD_DELETE, true);
            m_commands.SetEnabled(CMD_STARTUP_PROGRAM, true);
        }
        SetVideoButtons(frame);
    } else {
        for (int id : {CMD_PLAY, CMD_SOURCE_VIDEO, CMD_DELETE, CMD_STARTUP_PROGRAM}) {
            m_commands.SetEnabled(id, false);
        }
        m_fileButtonsOff = true;
        m_videoButtonsState = -1;
    }
    // The pane is painted: its notice reaches assistive technology here.
    m_controls.status->setAccessibleDescription(
        m_preview.LoadFailed()
            ? QStringLiteral("状態行: ") + QString::fromUtf8(UNDECODABLE_PICTURE_TEXT)
            : QStringLiteral("状態行"));
    UpdateStatus();
    repaint();
}

QString MainWindow::StatusLine() const { return m_controls.status->text(); }

void MainWindow::ReportProblem(const std::string& text) {
    std::fprintf(stderr, "tofra: %s\n", text.c_str());
    SayInStatusLine(QString::fromStdString(text));
}

void MainWindow::SayInStatusLine(const QString& text) {
    m_statusNote = text;
    m_controls.status->setText(m_statusNote);
}

void MainWindow::UpdateStatus() {
    const ImageList& list = List();
    if (!m_statusNote.isEmpty()) {
        m_controls.status->setText(m_statusNote);
    } else if (!list.Empty()) {
        m_controls.status->setText(m_preview.StatusText(list));
    }
}

void MainWindow::paintEvent(QPaintEvent* event) {
    if (m_firstPaintPending) {
        // Once the first paint is on the screen: setting the icon decodes its
        // eight sizes, and listing the tree's folders looks up a file type
        // per name, and unfolding it watches every folder above the
        // selection; each would keep the first picture waiting.
        m_firstPaintPending = false;
        QTimer::singleShot(0, this, [this] {
            setWindowIcon(AppIcon());
            m_controls.ListFolders();
            if (m_keepSelectionInView) ScrollToSelection();
        });
    }
    QDialog::paintEvent(event);
    if (!PreviewOpen()) return;
    const bool listed = workerState == 0 && !List().Empty();
    const bool listing = workerState != 0 && !m_listingPicture.empty();
    // The status line counting up repaints only the rows above the pane.
    if (event->region().intersects(
            QRect(m_preview.Left(), PreviewPane::TOP, width(), height() - PreviewPane::TOP))) {
        QPainter painter(this);
        m_preview.Paint(painter, width(), height(), (listed || listing) && !HelperVideoShown());
    }
    if (listed && !HelperVideoShown()) UpdateStatus();
}

}  // namespace tofra
