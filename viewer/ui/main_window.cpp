// The main window: controls, layout, command dispatch, the preview and the
// worker hand-over on the window's side.
#include "viewer/ui/main_window.h"

#include <algorithm>
#include <optional>

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include "common/protocol.h"
#include "platform/qt/qt_connection.h"
#include "platform/qt/virtual_keys.h"
#include "platform/x11/messages.h"
#include "viewer/core/image_list.h"
#include "viewer/core/viewer_state.h"
#include "viewer/core/worker_thread.h"
#include "viewer/ui/canvas.h"
#include "viewer/ui/full_screen_view.h"
#include "viewer/ui/qt_mouse_buttons.h"

namespace tofra {

namespace {

constexpr int STATUS_ID = 9096;
// The folder part's client size before the first size notification.
constexpr int INITIAL_WIDTH = 400;
constexpr int INITIAL_HEIGHT = 340;
constexpr int PREVIEW_TOP = 32;
// How long a second maximise report counts as the echo of the first.
constexpr int MAXIMIZE_ECHO_MS = 1000;

// The eleven buttons from the right edge of the folder part leftwards.
struct ButtonDef {
    int id;
    const char* text;
};
constexpr ButtonDef BUTTONS[] = {
    {CMD_PREVIEW, "≫"},          {CMD_END, "終"},        {CMD_PLAY, "再"},
    {CMD_SOURCE_VIDEO, "動"},    {CMD_SIMILARITY, "類"}, {CMD_NAME_SEARCH, "検"},
    {CMD_STARTUP_PROGRAM, "起"}, {CMD_DELETE, "削"},     {CMD_PREVIEW_SIZE, "拡"},
    {CMD_SAMPLING, "サ"},        {CMD_SETTINGS, "設"},
};

// The commands whose buttons are this window's own; the others wait for a
// handler to be bound.
bool OwnCommand(int id) { return id == CMD_END || id == CMD_PREVIEW || id == CMD_PREVIEW_SIZE; }

// A strip of film: the pictures Tofra shows come from videos.
QIcon AppIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(QRect(4, 0, 24, 32), QColor(32, 32, 32));
    painter.fillRect(QRect(9, 6, 14, 9), QColor(80, 160, 230));
    painter.fillRect(QRect(9, 17, 14, 9), QColor(240, 190, 60));
    for (int y = 2; y < 32; y += 6) {
        painter.fillRect(QRect(5, y, 2, 3), Qt::white);
        painter.fillRect(QRect(25, y, 2, 3), Qt::white);
    }
    return QIcon(pixmap);
}

}  // namespace

MainWindow::MainWindow(std::string initialFolder, StepIntervals intervals, QWidget* parent)
    : QDialog(parent),
      m_initialFolder(std::move(initialFolder)),
      m_intervals(intervals),
      m_navigator(m_previewHost, m_timers, intervals.previewMs, intervals.fastStepMs) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowTitle("Tofra");
    setWindowIcon(AppIcon());
    resize(INITIAL_WIDTH, INITIAL_HEIGHT);
    CreateControls();

    m_previewScale = 4;
    matchCount = -1;
    viewerFlags |= FLAG_SUBFOLDERS;
    m_subfolders->setChecked(true);

    // Set before a start-up scan begins: the scan reads it on its thread.
    if (m_initialFolder.empty()) m_initialFolder = QDir::currentPath().toStdString();
    currentFolder = m_initialFolder;

    if (startMode == 1) OpenPreview();
    if (startMode == 2) EnterFullScreen();
    SelectFolder(QString::fromStdString(m_initialFolder));
}

MainWindow::~MainWindow() {
    // A worker still running (the window was torn down without the close
    // path, e.g. at process end) must be gone before the list it fills.
    if (workerState != 0) {
        cancelEvent.Set();
        workerThread.Join();
    }
}

void MainWindow::CreateControls() {
    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setReadOnly(true);
    m_model->setRootPath("/");

    m_tree = new FolderTreeCtrl(*this, this);
    m_tree->setModel(m_model);
    m_tree->setHeaderHidden(true);
    for (int column = 1; column < m_model->columnCount(); ++column) m_tree->hideColumn(column);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { OnFolderChanged(current); });
    connect(m_model, &QFileSystemModel::rowsInserted, this,
            [this](const QModelIndex& folder) { OnFoldersInserted(folder); });
    connect(m_model, &QFileSystemModel::layoutChanged, this, [this] {
        if (m_keepSelectionInView) {
            m_tree->scrollTo(m_tree->currentIndex(), QAbstractItemView::PositionAtCenter);
        }
    });
    connect(m_tree->verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this] { m_keepSelectionInView = false; });

    m_status = new QLabel(this);
    m_status->setObjectName(QString::number(STATUS_ID));
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_status->setTextFormat(Qt::PlainText);

    m_timeLabel = new QLabel(this);
    m_timeLabel->setObjectName("timeLabel");
    m_timeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_timeLabel->hide();

    m_videoArea = new QWidget(this);
    m_videoArea->setObjectName("videoArea");
    m_videoArea->hide();

    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName("progressBar");
    m_progressBar->setTextVisible(false);
    m_progressBar->hide();

    m_subfolders = new QCheckBox("サブフォルダ", this);
    m_subfolders->setObjectName(QString::number(CMD_SUBFOLDERS));
    m_subfolders->setFocusPolicy(Qt::NoFocus);
    connect(m_subfolders, &QCheckBox::clicked, this, [this] { RunCommand(CMD_SUBFOLDERS); });

    for (const ButtonDef& button : BUTTONS) AddButton(button.id, QString::fromUtf8(button.text));
    for (const auto& [id, button] : m_buttons) button->setEnabled(OwnCommand(id));
    m_tree->setFocus();
}

QPushButton* MainWindow::AddButton(int id, const QString& text) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::number(id));
    // The tree keeps the focus: Space and Enter never press a button.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    button->setDefault(false);
    connect(button, &QPushButton::clicked, this, [this, id] { RunCommand(id); });
    m_buttons.emplace(id, button);
    return button;
}

void MainWindow::BindCommand(int id, std::function<void()> handler) {
    m_commands[id] = std::move(handler);
    // "起" and "設" are usable from the start; the others wait for pictures.
    // "設" is never taken away, not even by a worker (a start-up scan may run
    // while the commands are bound); "起" comes back with the worker's end.
    if (id == CMD_SETTINGS) SetCommandEnabled(id, true);
    if (id == CMD_STARTUP_PROGRAM) SetCommandEnabled(id, workerState == 0);
}

bool MainWindow::CommandBound(int id) const { return m_commands.contains(id); }

void MainWindow::SetCommandEnabled(int id, bool enabled) {
    const auto it = m_buttons.find(id);
    if (it == m_buttons.end()) return;
    it->second->setEnabled(enabled && (OwnCommand(id) || CommandBound(id)));
}

void MainWindow::ReturnFocus() {
    // Focus inside the window only: a timer stepping in the background must
    // not pull the window in front of another program's.
    m_tree->setFocus();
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
            OnSimilarityButton();
            break;
        default: {
            const auto it = m_commands.find(id);
            if (it != m_commands.end()) it->second();
            break;
        }
    }
    ReturnFocus();
}

// --- folder selection --------------------------------------------------

void MainWindow::SelectFolder(const QString& path) {
    // A path that is no folder (a file, a missing path) selects the nearest
    // folder that holds it; the model would otherwise add a file to the tree.
    QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    while (!QFileInfo(folder).isDir() && folder != QStringLiteral("/")) {
        folder = QFileInfo(folder).path();
    }
    const QModelIndex index = m_model->index(folder);
    if (!index.isValid()) return;
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void MainWindow::OnFoldersInserted(const QModelIndex& parent) {
    // The tree fills in and sorts asynchronously, and folders listed above
    // the selection push it out of view; bring it back until the user
    // scrolls.
    if (!m_keepSelectionInView) return;
    const QModelIndex current = m_tree->currentIndex();
    for (QModelIndex above = current.parent(); above.isValid(); above = above.parent()) {
        if (above == parent) {
            m_tree->scrollTo(current, QAbstractItemView::PositionAtCenter);
            return;
        }
    }
}

void MainWindow::OnFolderChanged(const QModelIndex& index) {
    if (!index.isValid()) return;
    const QString path = m_model->filePath(index);
    // A running scan reads currentFolder; the tree is disabled meanwhile, so
    // only the start-up selection can come here then, naming the same folder.
    if (path.isEmpty() || workerState != 0) return;
    currentFolder = path.toStdString();
    if (PreviewOpen()) RebuildImageList(*this);
}

// --- commands ------------------------------------------------------------

void MainWindow::OnEnd() { RequestClose(); }

void MainWindow::RequestClose() {
    if (helperStarting) return;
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
    cancelEvent.Set();
    return true;
}

void MainWindow::DestroyHandler() {
    if (PreviewOpen()) {
        m_previewLeft = 0;
        m_navigator.StopTimer();
        imageTable.Release();
        m_picture.reset();
    }
    PostToHelper(playerWindow, WM_HELPER_RUNSTATE, 0);
    PostToHelper(bexmoWindow, WM_HELPER_RUNSTATE, 0);
}

void MainWindow::PostToHelper(uint32_t window, uint32_t number, uint32_t wParam) {
    if (window == 0) return;
    if (!m_x11) m_x11 = x11::QtConnection();
    if (m_x11) x11::PostMessage(*m_x11, window, number, wParam, 0);
}

void MainWindow::OnTogglePreview() {
    if (PreviewOpen()) {
        ClosePreview();
    } else {
        OpenPreview();
    }
}

void MainWindow::OpenPreview() {
    imageTable.Release();
    m_previewLeft = width() - 6;
    m_buttons.at(CMD_PREVIEW)->setText("≪");
    const int delta = m_previewScale == 4 ? 250 : 500;
    resize(width() + delta, height());
    LayOut();
    if (!currentFolder.empty() && startMode == 0) RebuildImageList(*this);
}

void MainWindow::ClosePreview() {
    m_navigator.StopTimer();
    if (!HelperVideoShown()) SetCommandEnabled(CMD_PLAY, false);
    for (int id : {CMD_SOURCE_VIDEO, CMD_SIMILARITY, CMD_NAME_SEARCH, CMD_DELETE, CMD_SAMPLING}) {
        SetCommandEnabled(id, false);
    }
    // The buttons are off now; the next picture shown decides them afresh.
    m_videoButtonsState = -1;
    m_picture.reset();
    m_buttons.at(CMD_PREVIEW)->setText("≫");
    const int folderWidth = m_previewLeft + 6;
    m_previewLeft = 0;
    resize(folderWidth, height());
    LayOut();
    update();
}

void MainWindow::OnSubfolders() {
    if (m_subfolders->isChecked()) {
        viewerFlags |= FLAG_SUBFOLDERS;
    } else {
        viewerFlags &= ~FLAG_SUBFOLDERS;
    }
    if (PreviewOpen() && !currentFolder.empty() && workerState == 0) RebuildImageList(*this);
}

void MainWindow::OnPreviewSizeToggle() {
    const bool timeShown = m_timeLabel->isVisible();
    m_timeLabel->hide();
    int delta = 0;
    if (m_previewScale == 2) {
        m_previewScale = 4;
        m_buttons.at(CMD_PREVIEW_SIZE)->setText("拡");
        delta = -250;
    } else {
        m_previewScale = 2;
        m_buttons.at(CMD_PREVIEW_SIZE)->setText("縮");
        delta = 250;
    }
    resize(width() + (PreviewOpen() ? delta : 0), height() + delta);
    LayOut();
    m_timeLabel->setVisible(timeShown);
    if (!HelperVideoShown() && PreviewOpen()) LoadAndShowCurrent();
}

void MainWindow::OnSimilarityButton() {
    // While a worker runs the button reads "中" and stops it.
    if (workerState == 1) {
        cancelEvent.Set();
        return;
    }
    const auto it = m_commands.find(CMD_SIMILARITY);
    if (it != m_commands.end()) it->second();
}

void MainWindow::OnOkCommand() { RunCommand(CMD_OK); }

void MainWindow::OnCancelCommand() { RunCommand(CMD_CANCEL); }

void MainWindow::OnAboutCommand() {
    QMessageBox::about(this, "Tofraバージョン情報", "Tofra Version " TOFRA_VERSION);
    ReturnFocus();
}

void MainWindow::reject() { RunCommand(CMD_CANCEL); }

void MainWindow::accept() { RunCommand(CMD_OK); }

// --- navigation ----------------------------------------------------------

int MainWindow::ImageCount() const { return workerState == 0 ? imageTable.Count() : 0; }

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

void MainWindow::ForwardKeyToHelper(uint32_t virtualKey) {
    PostToHelper(keyTarget, WM_KEYDOWN, virtualKey);
}

void MainWindow::BindHelperWheel(std::function<void(int)> handler) {
    m_helperWheel = std::move(handler);
}

void MainWindow::OnHelperWheel(int delta) {
    if (m_helperWheel) m_helperWheel(delta);
}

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
    const std::optional<MouseButton> pressed = NavigationButtonOf(event->button());
    if (!pressed) return;
    const MouseButton button = *pressed;
    // Qt counts the pressed button among the held ones.
    const HeldButtons others = HeldButtonsOf(event->buttons() & ~event->button());
    const bool xButton = button == MouseButton::X1 || button == MouseButton::X2;
    if (!xButton && HelperVideoShown()) return;
    m_navigator.Execute(MainWindowButtonDown(button, others));
    ReturnFocus();
}

void MainWindow::wheelEvent(QWheelEvent* event) {
    event->accept();
    m_tree->HandleWheel(event->angleDelta().y());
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

// --- full screen ---------------------------------------------------------

void MainWindow::EnterFullScreen() {
    if (workerState != 0) return;
    m_navigator.StopTimer();
    if (PreviewOpen() && startMode == 0) {
        m_picture.reset();
    } else {
        m_fullScreenPending = true;
        if (RebuildImageList(*this) == 0) return;
        m_fullScreenPending = false;
    }
    RunFullScreenView();
}

void MainWindow::RunFullScreenView() {
    // One view at a time: the main window's own inputs are blocked while it
    // runs, but a late maximise report is not.
    if (m_fullScreenOpen) return;
    if (imageTable.Count() == 0) {
        QMessageBox box(QMessageBox::Critical, "Tofra", "ファイルが存在しません！", QMessageBox::Ok,
                        this);
        box.exec();
        ReturnFocus();
        return;
    }
    {
        m_fullScreenOpen = true;
        FullScreenView view(m_intervals.fullScreenMs, m_intervals.fastStepMs, this);
        view.exec();
        m_fullScreenOpen = false;
    }
    if (PreviewOpen()) {
        m_videoButtonsState = -1;
        LoadAndShowCurrent();
    }
    ReturnFocus();
}

// --- worker hand-over ----------------------------------------------------

void MainWindow::BindDerivedTablesRelease(std::function<void()> release) {
    m_releaseDerivedTables = std::move(release);
}

void MainWindow::ReleaseDerivedTables() {
    if (m_releaseDerivedTables) m_releaseDerivedTables();
}

void MainWindow::PrepareForWorker() {
    m_subfolders->setEnabled(false);
    m_tree->setEnabled(false);
    SetCommandEnabled(CMD_PREVIEW, false);
    if (!HelperVideoShown()) SetCommandEnabled(CMD_PLAY, false);
    for (int id : {CMD_STARTUP_PROGRAM, CMD_DELETE, CMD_PREVIEW_SIZE, CMD_NAME_SEARCH, CMD_SAMPLING,
                   CMD_SOURCE_VIDEO}) {
        SetCommandEnabled(id, false);
    }
    // "動" (and "再") are off now: the picture shown after the worker decides
    // them afresh, even when it is a frame as the one before was.
    m_videoButtonsState = -1;
    QPushButton* similarity = m_buttons.at(CMD_SIMILARITY);
    similarity->setText("中");
    similarity->setEnabled(true);
    m_status->hide();
    m_progressBar->setGeometry(8, 6, width() - 20, 18);
    m_progressBar->setRange(0, 10000);
    m_progressBar->setValue(0);
    m_progressBar->show();
    workerState = 1;
}

void MainWindow::StepProgress() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_progressBar->value() < m_progressBar->maximum()) {
                m_progressBar->setValue(m_progressBar->value() + 1);
            }
        },
        Qt::QueuedConnection);
}

void MainWindow::SetProgressRange(int32_t maximum) {
    QMetaObject::invokeMethod(
        this,
        [this, maximum] {
            m_progressBar->setRange(0, maximum);
            m_progressBar->setValue(0);
        },
        Qt::QueuedConnection);
}

void MainWindow::WorkerDone(uint32_t wParam, uint32_t lParam) {
    QMetaObject::invokeMethod(
        this,
        [this, wParam, lParam] {
            workerThread.Join();
            if (workerState == 2) {
                workerState = 0;
                RequestClose();
                return;
            }
            m_progressBar->hide();
            m_status->show();
            m_subfolders->setEnabled(true);
            m_tree->setEnabled(true);
            for (int id : {CMD_PREVIEW, CMD_STARTUP_PROGRAM, CMD_DELETE, CMD_PREVIEW_SIZE,
                           CMD_NAME_SEARCH, CMD_SAMPLING}) {
                SetCommandEnabled(id, true);
            }
            QPushButton* similarity = m_buttons.at(CMD_SIMILARITY);
            similarity->setText("類");
            SetCommandEnabled(CMD_SIMILARITY, true);
            workerState = 0;
            if (lParam == WORKER_FOLDER_SCAN) {
                if (imageTable.Count() > 0) {
                    if (m_fullScreenPending) {
                        m_fullScreenPending = false;
                        RunFullScreenView();
                    } else if (PreviewOpen()) {
                        LoadAndShowCurrent();
                    }
                } else {
                    // An empty list asked for full screen says so, as the
                    // list that is ready at once does.
                    if (m_fullScreenPending) {
                        m_fullScreenPending = false;
                        RunFullScreenView();
                    }
                    ShowEmptyList();
                }
            } else if (wParam == 0) {
                currentIndex = 0;
                if (PreviewOpen()) LoadAndShowCurrent();
            }
            ReturnFocus();
        },
        Qt::QueuedConnection);
}

void MainWindow::AfterFolderScan() {
    const bool any = imageTable.Count() > 0;
    for (int id : {CMD_SIMILARITY, CMD_NAME_SEARCH, CMD_DELETE}) SetCommandEnabled(id, any);
    SetCommandEnabled(CMD_SAMPLING, true);
    if (!PreviewOpen()) return;
    if (any) {
        LoadAndShowCurrent();
    } else {
        ShowEmptyList();
    }
}

void MainWindow::ShowEmptyList() {
    m_status->clear();
    for (int id : {CMD_DELETE, CMD_SIMILARITY, CMD_NAME_SEARCH}) SetCommandEnabled(id, false);
    m_picture.reset();
    update();
}

// --- close, minimise, maximise -------------------------------------------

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
    if (event->type() != QEvent::WindowStateChange) return;
    const Qt::WindowStates state = windowState();
    if ((state & Qt::WindowMaximized) != 0) {
        // The maximise box opens the full-screen view; the window itself
        // never grows.
        setWindowState(state & ~Qt::WindowMaximized);
        // The window manager answers a request with a report of its own,
        // which may come after ours was taken back: one click, one action.
        if (m_lastMaximize.isValid() && m_lastMaximize.elapsed() < MAXIMIZE_ECHO_MS) return;
        m_lastMaximize.start();
        QTimer::singleShot(0, this, [this] { OnMaximizeBox(); });
        return;
    }
    if ((state & Qt::WindowMinimized) != 0) {
        if (!m_minimized) OnMinimized();
        m_minimized = true;
    } else if (m_minimized) {
        m_minimized = false;
        OnRestored();
    }
}

void MainWindow::OnMaximizeBox() {
    if (HelperVideoShown()) {
        fullScreenWanted = true;
        PostToHelper(currentHelperWindow, WM_HELPER_DISPLAY, 2);
        return;
    }
    EnterFullScreen();
}

void MainWindow::OnMinimized() {
    if (currentHelperWindow == 0) return;
    holdForMinimize = true;
    PostToHelper(currentHelperWindow, WM_HELPER_RUNSTATE, 1);
}

void MainWindow::OnRestored() {
    if (!holdForMinimize) return;
    holdForMinimize = false;
    PostToHelper(currentHelperWindow, WM_HELPER_RUNSTATE, 2);
}

// --- layout and painting -------------------------------------------------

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

void MainWindow::LayOut() {
    const int cx = width();
    const int cy = height();
    const int d = PreviewOpen() ? m_previewLeft : cx;
    m_tree->setGeometry(8, 28, d - 16, cy - 72);
    m_status->setGeometry(8, 1, cx - 16, 29);
    m_timeLabel->setGeometry(cx - 128, 1, 120, 29);
    m_progressBar->setGeometry(8, 6, cx - 20, 18);
    // At least as wide as its text: 88 pixels cut "サブフォルダ" off in the
    // IPA fonts.
    m_subfolders->setGeometry(8, cy - 32, std::max(88, m_subfolders->sizeHint().width()), 22);
    int offset = 25;
    for (const ButtonDef& button : BUTTONS) {
        m_buttons.at(button.id)->setGeometry(d - offset, cy - 32, 22, 22);
        offset += 25;
    }
}

void MainWindow::LoadAndShowCurrent() {
    m_picture.reset();
    const int count = imageTable.Count();
    if (count == 0 || currentIndex < 0 || currentIndex >= count) return;
    const ImageEntry entry = EntryAt(currentIndex);
    currentImagePath = std::string(entry.path);
    m_decodeScale = m_previewScale;
    m_picture = LoadPictureBgr(currentImagePath, m_pictureWidth, m_pictureHeight, m_decodeScale);
    if (m_picture) {
        const int retryBelow = m_previewScale == 4 ? 80 : 160;
        if (m_pictureHeight <= retryBelow) {
            m_picture.reset();
            m_decodeScale = m_previewScale == 4 ? 2 : 1;
            m_picture = LoadPictureBgr(currentImagePath, m_pictureWidth, m_pictureHeight,
                                       m_decodeScale == 1 ? 0 : m_decodeScale);
        }
    }
    if (m_picture) {
        if (m_fileButtonsOff) {
            m_fileButtonsOff = false;
            SetCommandEnabled(CMD_DELETE, true);
            SetCommandEnabled(CMD_STARTUP_PROGRAM, true);
        }
        if (entry.videoPrefixLength != 0 && m_videoButtonsState != 1) {
            SetCommandEnabled(CMD_PLAY, true);
            SetCommandEnabled(CMD_SOURCE_VIDEO, true);
            m_videoButtonsState = 1;
        } else if (entry.videoPrefixLength == 0 && m_videoButtonsState != 0) {
            if (!HelperVideoShown()) SetCommandEnabled(CMD_PLAY, false);
            SetCommandEnabled(CMD_SOURCE_VIDEO, false);
            m_videoButtonsState = 0;
        }
    } else {
        for (int id : {CMD_PLAY, CMD_SOURCE_VIDEO, CMD_DELETE, CMD_STARTUP_PROGRAM}) {
            SetCommandEnabled(id, false);
        }
        m_fileButtonsOff = true;
        m_videoButtonsState = -1;
    }
    UpdateStatus();
    repaint();
}

QString MainWindow::StatusText() const {
    return PictureStatusText(m_decodeScale * m_pictureWidth, m_decodeScale * m_pictureHeight);
}

QString MainWindow::StatusLine() const { return m_status->text(); }

void MainWindow::UpdateStatus() {
    if (imageTable.Count() > 0) m_status->setText(StatusText());
}

void MainWindow::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (!PreviewOpen()) return;
    QPainter painter(this);
    Canvas canvas(painter, height(), width(), height(), width());
    canvas.SetPen(1, PEN_NONE, 0);
    canvas.SetBrush(0, -1, 0);
    if (workerState == 0 && imageTable.Count() > 0 && !HelperVideoShown()) {
        if (m_picture) {
            // The preview never turns pictures.
            const uint32_t flags = viewerFlags;
            viewerFlags &= ~FLAG_ROTATE_FULLSCREEN;
            canvas.DrawPicture(m_pictureWidth, m_pictureHeight, m_picture.get(),
                               {m_previewLeft, PREVIEW_TOP, width() - 4, height() - 4}, 4);
            viewerFlags = flags;
            const DeviceRect& drawn = canvas.pictureRect;
            pictureRect =
                QRect(QPoint(drawn.left, drawn.top), QPoint(drawn.right - 1, drawn.bottom - 1));
        } else {
            canvas.Rectangle(PREVIEW_TOP, m_previewLeft, height() - 1, width() - 1, true);
        }
        UpdateStatus();
        return;
    }
    canvas.Rectangle(PREVIEW_TOP, m_previewLeft, height() - 1, width() - 1, true);
}

}  // namespace tofra
