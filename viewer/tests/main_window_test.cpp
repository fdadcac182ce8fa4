// SPDX-License-Identifier: GPL-3.0-or-later
// The main window and the full-screen view on a real X server with a window
// manager: folder selection, preview, stepping, timers, full screen, the
// status line and the pictures on screen.
#include "viewer/ui/main_window.h"

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <fstream>
#include <map>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include "common/protocol.h"
#include "platform/qt/qt_connection.h"
#include "platform/x11/connection.h"
#include "platform/x11/messages.h"
#include "tests/support/recording_window.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_application.h"
#include "tests/support/when_modal.h"
#include "viewer/core/image_list.h"
#include "viewer/core/image_list_host.h"
#include "viewer/core/viewer_command_line.h"
#include "viewer/core/viewer_context.h"
#include "viewer/core/worker_host.h"
#include "viewer/jpeg/jpeg_loader.h"
#include "viewer/tests/screen_cursor.h"
#include "viewer/ui/full_screen_view.h"

namespace tofra {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

QApplication& App() { return testing::TestApplication("main_window_test"); }

// A picture of four colour blocks, so that a wrong place or a turn shows.
void WritePicture(const fs::path& path, int width, int height, int seed) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int block = (x * 2 / width) + 2 * (y * 2 / height);
            image.setPixelColor(
                x, y,
                QColor((block * 60 + seed * 40) % 256, (block * 90) % 256, (seed * 70 + 30) % 256));
        }
    }
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "JPEG", 95));
}

// Mean absolute difference between the screen at `rect` and a bottom-up BGR
// picture of the same size.
double ScreenDifference(QRect rect, const uint8_t* bgr, int width, int height) {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QImage shot = screen->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB888);
    if (shot.width() != width || shot.height() != height) return 1e9;
    double sum = 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = bgr + static_cast<size_t>(height - 1 - y) * width * 3;
        const uint8_t* got = shot.constScanLine(y);
        for (int x = 0; x < width * 3; x += 3) {
            sum += std::abs(got[x] - row[x + 2]) + std::abs(got[x + 1] - row[x + 1]) +
                   std::abs(got[x + 2] - row[x]);
        }
    }
    return sum / (width * height * 3.0);
}

// xdotool on the test's display: input that comes from the X server itself.
int Xdotool(const QStringList& arguments) { return QProcess::execute("xdotool", arguments); }

// xdotool's name for a key, with Shift when asked.
QString KeyName(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    static const std::map<Qt::Key, const char*> NAMES = {
        {Qt::Key_A, "a"},           {Qt::Key_Backspace, "BackSpace"},
        {Qt::Key_Delete, "Delete"}, {Qt::Key_Down, "Down"},
        {Qt::Key_End, "End"},       {Qt::Key_Escape, "Escape"},
        {Qt::Key_F1, "F1"},         {Qt::Key_Home, "Home"},
        {Qt::Key_Insert, "Insert"}, {Qt::Key_Left, "Left"},
        {Qt::Key_PageDown, "Next"}, {Qt::Key_PageUp, "Prior"},
        {Qt::Key_Return, "Return"}, {Qt::Key_Right, "Right"},
        {Qt::Key_Space, "space"},   {Qt::Key_Up, "Up"},
    };
    const QString name = QString::fromLatin1(NAMES.at(key));
    return (modifiers & Qt::ShiftModifier) != 0 ? "shift+" + name : name;
}

// Sees one press of a key or mouse button as the window system delivers it
// (QTest's own events are not spontaneous), before a window handles it.
class PressWatch : public QObject {
  public:
    explicit PressWatch(std::function<bool(QEvent*)> matches) : m_matches(std::move(matches)) {
        qApp->installEventFilter(this);
    }
    ~PressWatch() override { qApp->removeEventFilter(this); }
    bool seen = false;

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->spontaneous() && m_matches(event)) seen = true;
        return false;
    }

  private:
    std::function<bool(QEvent*)> m_matches;
};

// Types a key on the X server into `window` (its focus widget takes it) and
// returns once the press has been handled (also a modal window it opened has
// ended: the wait looks only between deliveries).
void TypeKey(const QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    PressWatch watch([key](QEvent* event) {
        return event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == key;
    });
    ASSERT_EQ(
        Xdotool({"key", "--window", QString::number(window.winId()), KeyName(key, modifiers)}), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.seen; }))
        << KeyName(key, modifiers).toStdString();
}

// Presses and releases mouse button `button` (1 left, 3 right) on the X
// server, with the pointer at screen point `at`; returns once the press has
// been handled.
void ClickOnScreen(QPoint at, int button) {
    const Qt::MouseButton which = button == 1 ? Qt::LeftButton : Qt::RightButton;
    PressWatch watch([which](QEvent* event) {
        return event->type() == QEvent::MouseButtonPress &&
               static_cast<QMouseEvent*>(event)->button() == which;
    });
    ASSERT_EQ(Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click",
                       QString::number(button)}),
              0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.seen; })) << "button " << button;
}

// Runs `check` on the next modal window, then closes it if still up.
void CheckModal(std::function<void(QWidget*)> check) {
    testing::WhenModal([check](QWidget* modal) {
        check(modal);
        // A failed check must not leave the test waiting in the modal loop.
        if (modal->isVisible()) QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    });
}

class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        for (int i = 0; i < 4; ++i) {
            WritePicture(m_folder.Join("p" + std::to_string(i) + ".jpg"), 640, 480, i);
        }
        m_context.viewerFlags = FLAG_ROTATE_FULLSCREEN;
        m_context.viewerSettings.previewIntervalMs = 40;
        m_context.viewerSettings.fullScreenIntervalMs = 40;
        m_context.viewerSettings.fastStepIntervalMs = 20;
    }

    // The window over the folders below m_treeRoot, started with m_start.
    void Make(const fs::path& folder) {
        m_window = std::make_unique<MainWindow>(
            m_context, std::move(m_start),
            MainWindowStart{folder.string(), QString::fromStdString(m_treeRoot.Path())});
    }
    MainWindow& Open(const fs::path& folder) {
        Make(folder);
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        return *m_window;
    }
    QPushButton* Button(int id) { return m_window->findChild<QPushButton*>(QString::number(id)); }
    QTreeView* Tree() { return m_window->findChild<QTreeView*>(); }
    // The window's focus widget, whether or not the window manager has made
    // the window active yet.
    bool TreeHasFocus() { return m_window->focusWidget() == Tree(); }
    // By path: rows move while the model sorts folders that come and go.
    QString SelectedPath() {
        return Tree()->currentIndex().data(QFileSystemModel::FilePathRole).toString();
    }
    void OpenPreviewAndWait() {
        QTest::mouseClick(Button(CMD_PREVIEW), Qt::LeftButton);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return m_window->WorkerState() == 0 && List().Count() == 4; }));
        // The preview has painted its first picture.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->PictureRect().isValid(); }));
    }
    QString Status(int position) {
        return QString("%1/4 %2").arg(position).arg(
            QString::fromStdString(m_folder.Join("p" + std::to_string(position - 1) + ".jpg")));
    }
    // A key through the X server to the main window, where the tree holds the focus.
    void KeyToTree(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        ASSERT_TRUE(TreeHasFocus());
        TypeKey(*m_window, key, modifiers);
    }
    // Expands the current folder of the tree and scrolls to its child `name`
    // once the model has read it; invalid if it never shows.
    QModelIndex ShowChildRow(const QString& name) {
        QTreeView* tree = Tree();
        tree->expand(tree->currentIndex());
        QModelIndex row;
        const bool shown = QTest::qWaitFor([&] {
            const QAbstractItemModel* model = tree->model();
            for (int i = 0; i < model->rowCount(tree->currentIndex()); ++i) {
                const QModelIndex child = model->index(i, 0, tree->currentIndex());
                if (child.data().toString() == name) row = child;
            }
            return row.isValid();
        });
        if (!shown) return {};
        tree->scrollTo(row);
        // The scroll is laid out: the row lies inside the viewport.
        if (!QTest::qWaitFor(
                [&] { return tree->viewport()->rect().contains(tree->visualRect(row)); })) {
            return {};
        }
        return row;
    }

    ImageList& List() { return m_window->List(); }

    ViewerContext m_context;
    ImageList m_start;
    // The tree shows only the folders below this one: folders that parallel
    // tests create in the busy temporary folder never move its rows.
    TempFolder m_treeRoot;
    TempFolder m_folder{m_treeRoot.Path()};
    std::unique_ptr<MainWindow> m_window;
};

TEST_F(MainWindowTest, ControlsAtStart) {
    MainWindow& window = Open(m_folder.Path());
    EXPECT_EQ(window.windowTitle(), "Tofra");
    // The first size notification only grows the window by 50 pixels.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.height() == 340 + 50; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Button(CMD_PREVIEW)->y() == 390 - 32; }));
    EXPECT_EQ(m_context.currentFolder, m_folder.Path());
    EXPECT_TRUE(window.findChild<QCheckBox*>()->isChecked());
    EXPECT_NE(m_context.viewerFlags & FLAG_SUBFOLDERS, 0u);
    for (int id : {CMD_PREVIEW, CMD_END, CMD_PREVIEW_SIZE}) {
        ASSERT_NE(Button(id), nullptr);
        EXPECT_TRUE(Button(id)->isEnabled()) << id;
        EXPECT_EQ(Button(id)->focusPolicy(), Qt::NoFocus);
    }
    for (int id : {CMD_PLAY, CMD_SOURCE_VIDEO, CMD_SIMILARITY, CMD_NAME_SEARCH, CMD_DELETE,
                   CMD_SAMPLING, CMD_STARTUP_PROGRAM, CMD_SETTINGS}) {
        EXPECT_FALSE(Button(id)->isEnabled()) << id;
    }
    EXPECT_TRUE(TreeHasFocus());
    // The buttons sit right-aligned under the tree, 25 pixels apart.
    EXPECT_EQ(Button(CMD_PREVIEW)->geometry(), QRect(400 - 25, 390 - 32, 22, 22));
    EXPECT_EQ(Button(CMD_SETTINGS)->geometry(), QRect(400 - 275, 390 - 32, 22, 22));
    // The check box's text is not cut and it leaves the buttons free.
    const QCheckBox* subfolders = window.findChild<QCheckBox*>();
    EXPECT_GE(subfolders->width(), subfolders->sizeHint().width());
    EXPECT_LT(subfolders->geometry().right(), Button(CMD_SETTINGS)->x());
}

// The tree unfolds to the start folder only after the first paint; once the
// window is up it shows that folder's row, with rows above it that push it
// out of view unless the tree scrolls to it.
TEST_F(MainWindowTest, TreeUnfoldsToTheStartFolderAndKeepsItInView) {
    for (int i = 0; i < 60; ++i) fs::create_directory(m_treeRoot.Join("a" + std::to_string(i)));
    const fs::path start = m_treeRoot.Join("z/deep/start");
    fs::create_directories(start);
    Open(start);
    QTreeView* tree = Tree();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const QModelIndex current = tree->currentIndex();
        return current.isValid() &&
               current.data(QFileSystemModel::FilePathRole).toString().toStdString() ==
                   fs::canonical(start).string() &&
               tree->isExpanded(current.parent()) && tree->isExpanded(current.parent().parent()) &&
               tree->viewport()->rect().contains(tree->visualRect(current));
    }));
}

// What assistive technology reads (through Qt's accessibility, which AT-SPI
// serves): every button names its command, its tooltip adds the key, and its
// enabled state shows; the status line reads as its text.
TEST_F(MainWindowTest, ButtonsNameTheirCommandAndKeyToAssistiveTechnology) {
    MainWindow& window = Open(m_folder.Path());
    const std::map<int, std::pair<QString, QString>> rows = {
        {CMD_SETTINGS, {"設", "設定"}},
        {CMD_SAMPLING, {"サ", "動画から静止画を切り出す"}},
        {CMD_PREVIEW_SIZE, {"拡", "プレビューを大きく（Shift+Home）"}},
        {CMD_DELETE, {"削", "ごみ箱に移動"}},
        {CMD_STARTUP_PROGRAM, {"起", "外部プログラムで開く"}},
        {CMD_NAME_SEARCH, {"検", "ファイル名で検索"}},
        {CMD_SIMILARITY, {"類", "似た画像を並べる"}},
        {CMD_SOURCE_VIDEO, {"動", "元の動画を開く"}},
        {CMD_PLAY, {"再", "この場面から動画を再生"}},
        {CMD_END, {"終", "終了（Esc）"}},
        {CMD_PREVIEW, {"≫", "プレビューを開く"}}};
    for (const auto& [id, texts] : rows) {
        SCOPED_TRACE(texts.first.toStdString());
        QPushButton* button = Button(id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), texts.first);
        EXPECT_EQ(button->toolTip(), texts.second);
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->text(QAccessible::Description), texts.second);
        EXPECT_TRUE(texts.second.startsWith(read->text(QAccessible::Name)));
        EXPECT_FALSE(read->text(QAccessible::Name).isEmpty());
        EXPECT_EQ(read->state().disabled, !button->isEnabled());
    }
    OpenPreviewAndWait();
    const QLabel* status = window.findChild<QLabel*>(QStringLiteral("9096"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(const_cast<QLabel*>(status))->text(QAccessible::Name),
        Status(1));
    // A new caption brings its own command.
    EXPECT_EQ(Button(CMD_PREVIEW)->text(), QStringLiteral("≪"));
    EXPECT_EQ(Button(CMD_PREVIEW)->toolTip(), QStringLiteral("プレビューを閉じる"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Button(CMD_PREVIEW))->text(QAccessible::Name),
              QStringLiteral("プレビューを閉じる"));
}

// However small the user (or the window manager) makes the window, the
// subfolder box and every button stay whole, apart and inside it.
TEST_F(MainWindowTest, MinimumSizeKeepsEveryControlReachable) {
    MainWindow& window = Open(m_folder.Path());
    const auto reachable = [&] {
        const QRect inside = window.rect();
        const QCheckBox* subfolders = window.findChild<QCheckBox*>();
        if (!inside.contains(subfolders->geometry())) return false;
        if (subfolders->width() < subfolders->sizeHint().width()) return false;
        for (const QPushButton* button : window.findChildren<QPushButton*>()) {
            if (!inside.contains(button->geometry())) return false;
            if (button->geometry().intersects(subfolders->geometry())) return false;
        }
        return window.findChild<QTreeView*>()->height() > 60;
    };
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview);
        if (preview) OpenPreviewAndWait();
        const QSize before = window.size();
        ASSERT_EQ(Xdotool({"windowsize", QString::number(window.winId()), "40", "40"}), 0);
        // The window manager's answer comes as a resize, to the minimum.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.size() != before; }));
        EXPECT_EQ(window.size(), window.minimumSize());
        EXPECT_TRUE(reachable());
    }
}

// The window's icon is the installed icon's drawing, in every size.
TEST_F(MainWindowTest, IconComesFromTheOneDrawing) {
    MainWindow& window = Open(m_folder.Path());
    // Set once the first paint is on the screen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.windowIcon().isNull(); }));
    const QList<QSize> sizes = window.windowIcon().availableSizes();
    for (const int size : {16, 32, 48, 256}) EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
    const QImage icon = window.windowIcon().pixmap(QSize(32, 32)).toImage();
    ASSERT_EQ(icon.size(), QSize(32, 32));
    // The film strip of data/icons: dark strip, blue and yellow frames, holes.
    EXPECT_EQ(icon.pixelColor(5, 1), QColor(0x20, 0x20, 0x20));
    EXPECT_EQ(icon.pixelColor(15, 10), QColor(0x50, 0xa0, 0xe6));
    EXPECT_EQ(icon.pixelColor(15, 21), QColor(0xf0, 0xbe, 0x3c));
    EXPECT_EQ(icon.pixelColor(5, 3), QColor(Qt::white));
    EXPECT_EQ(icon.pixelColor(1, 16).alpha(), 0);
}

// Drops as a file manager makes them: one local URL in the drag's data.
bool Drop(QWidget& window, const std::string& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    const QPoint at(window.width() / 2, window.height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    return drop.isAccepted();
}

TEST_F(MainWindowTest, DroppedFolderOrPictureOpens) {
    TempFolder other{m_treeRoot.Path()};
    WritePicture(other.Join("q.jpg"), 640, 480, 5);
    Open(other.Path());
    // Not a picture, not local, two at once: refused.
    std::ofstream(m_folder.Join("notes.txt")) << "x";
    EXPECT_FALSE(Drop(*m_window, m_folder.Join("notes.txt")));
    EXPECT_FALSE(Drop(*m_window, m_folder.Join("missing.jpg")));
    // A folder is chosen as a click in the tree would.
    ASSERT_TRUE(Drop(*m_window, m_folder.Path()));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return SelectedPath() == QString::fromStdString(m_folder.Path()); }));
    EXPECT_FALSE(m_window->PreviewOpen());
    // A picture opens its folder in the preview at that picture, here and
    // from another folder.
    const std::pair<std::string, QString> rows[] = {
        {m_folder.Join("p2.jpg"), Status(3)},
        {other.Join("q.jpg"), QString("1/1 %1").arg(QString::fromStdString(other.Join("q.jpg")))}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        ASSERT_TRUE(Drop(*m_window, row.first));
        EXPECT_TRUE(m_window->PreviewOpen());
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return m_window->WorkerState() == 0 && m_window->StatusLine() == row.second;
        })) << m_window->StatusLine().toStdString();
    }
}

TEST_F(MainWindowTest, BoundCommandsFollowTheWindowsRules) {
    MainWindow& window = Open(m_folder.Path());
    int settings = 0;
    int similarity = 0;
    window.BindCommand(CMD_SETTINGS, [&] { ++settings; });
    window.BindCommand(CMD_SIMILARITY, [&] { ++similarity; });
    EXPECT_TRUE(Button(CMD_SETTINGS)->isEnabled());
    EXPECT_FALSE(Button(CMD_SIMILARITY)->isEnabled());
    QTest::mouseClick(Button(CMD_SETTINGS), Qt::LeftButton);
    EXPECT_EQ(settings, 1);
    EXPECT_TRUE(TreeHasFocus());
    OpenPreviewAndWait();
    EXPECT_TRUE(Button(CMD_SIMILARITY)->isEnabled());
    QTest::mouseClick(Button(CMD_SIMILARITY), Qt::LeftButton);
    EXPECT_EQ(similarity, 1);
    // Unbound commands stay off whatever the pictures.
    EXPECT_FALSE(Button(CMD_NAME_SEARCH)->isEnabled());
    EXPECT_FALSE(Button(CMD_DELETE)->isEnabled());
}

TEST_F(MainWindowTest, PreviewShowsThePictureAndSteps) {
    MainWindow& window = Open(m_folder.Path());
    const int folderWidth = window.width();
    OpenPreviewAndWait();
    EXPECT_EQ(window.width(), folderWidth + 250);
    EXPECT_EQ(Button(CMD_PREVIEW)->text(), "≪");
    EXPECT_EQ(window.StatusLine(), Status(1));
    // 640 x 480 at a quarter, drawn 1:1 in the middle of the preview.
    int w = 0;
    int h = 0;
    const BgrPicture expected = LoadPictureBgr(m_folder.Join("p0.jpg"), w, h, 4);
    ASSERT_EQ(w, 160);
    ASSERT_EQ(window.PictureRect().size(), QSize(160, 120));
    const QRect onScreen(window.mapToGlobal(window.PictureRect().topLeft()), QSize(w, h));
    EXPECT_LT(ScreenDifference(onScreen, expected.get(), w, h), 1.0);

    KeyToTree(Qt::Key_Backspace);
    EXPECT_EQ(window.StatusLine(), Status(4));
    KeyToTree(Qt::Key_Return);
    EXPECT_EQ(window.StatusLine(), Status(1));
    QTest::mouseClick(&window, Qt::RightButton, {}, window.PictureRect().center());
    EXPECT_EQ(window.StatusLine(), Status(2));
    QTest::mouseClick(&window, Qt::LeftButton, {}, window.PictureRect().center());
    EXPECT_EQ(window.StatusLine(), Status(1));

    // Arrows and letters leave the tree's selection alone.
    const QString before = SelectedPath();
    KeyToTree(Qt::Key_Down);
    KeyToTree(Qt::Key_A);
    KeyToTree(Qt::Key_Up);
    EXPECT_EQ(SelectedPath(), before);
    EXPECT_EQ(window.StatusLine(), Status(1));

    // The size toggle doubles the decoded size and grows the window.
    const QSize size = window.size();
    KeyToTree(Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(Button(CMD_PREVIEW_SIZE)->text(), "縮");
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.size() == size + QSize(250, 250); }));
    EXPECT_EQ(window.DecodeScale(), 2);
    QTest::mouseClick(Button(CMD_PREVIEW_SIZE), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.size() == size; }));
    EXPECT_EQ(window.DecodeScale(), 4);

    QTest::mouseClick(Button(CMD_PREVIEW), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.width() == folderWidth; }));
    EXPECT_EQ(Button(CMD_PREVIEW)->text(), "≫");
}

TEST_F(MainWindowTest, ClickingAFolderRebuildsTheList) {
    const fs::path other = m_folder.Join("other");
    fs::create_directory(other);
    WritePicture(other / "x.jpg", 64, 48, 1);
    WritePicture(other / "y.jpg", 64, 48, 2);
    MainWindow& window = Open(m_folder.Path());
    QTest::mouseClick(window.findChild<QCheckBox*>(), Qt::LeftButton);
    EXPECT_EQ(m_context.viewerFlags & FLAG_SUBFOLDERS, 0u);
    OpenPreviewAndWait();
    QTreeView* tree = Tree();
    const QModelIndex row = ShowChildRow("other");
    ASSERT_TRUE(row.isValid());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(row).center());
    EXPECT_EQ(m_context.currentFolder, other.string());
    EXPECT_EQ(List().imageTable.Count(), 2);
    EXPECT_EQ(window.StatusLine(),
              QString("1/2 %1").arg(QString::fromStdString((other / "x.jpg").string())));
    EXPECT_TRUE(TreeHasFocus());
}

TEST_F(MainWindowTest, DecodeScaleAndStatusFormats) {
    TempFolder folder{m_treeRoot.Path()};
    WritePicture(folder.Join("a.jpg"), 320, 240, 1);
    WritePicture(folder.Join("b.jpg"), 640, 480, 2);
    MainWindow& window = Open(folder.Path());
    // Opened at the larger size the preview widens by 500.
    QTest::mouseClick(Button(CMD_PREVIEW_SIZE), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.height() == 390 + 250; }));
    const int folderWidth = window.width();
    QTest::mouseClick(Button(CMD_PREVIEW), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.WorkerState() == 0 && List().imageTable.Count() == 2; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.width() == folderWidth + 500; }));
    // 320 x 240 at a half is 120 high: decoded again at full size.
    EXPECT_EQ(window.DecodeScale(), 1);
    EXPECT_EQ(window.PictureRect().size(), QSize(320, 240));
    QTest::mouseClick(Button(CMD_PREVIEW_SIZE), Qt::LeftButton);
    // At a quarter it is 60 high: decoded again at a half.
    EXPECT_EQ(window.DecodeScale(), 2);
    EXPECT_EQ(window.PictureRect().size(), QSize(160, 120));
    KeyToTree(Qt::Key_Return);
    EXPECT_EQ(window.DecodeScale(), 4);
    // With search or similarity results the status shows the full size.
    List().matchCount = 7;
    KeyToTree(Qt::Key_Backspace);
    KeyToTree(Qt::Key_Return);
    EXPECT_EQ(window.StatusLine(),
              QString("2/7:2 (640×480)%1").arg(QString::fromStdString(folder.Join("b.jpg"))));
    List().matchCount = -1;
}

TEST_F(MainWindowTest, PreviewNeverTurnsPictures) {
    TempFolder folder{m_treeRoot.Path()};
    // Wide enough that turning would show it larger in the tall preview.
    WritePicture(folder.Join("wide.jpg"), 2400, 800, 1);
    m_context.viewerFlags |= FLAG_ROTATE_FULLSCREEN;
    MainWindow& window = Open(folder.Path());
    QTest::mouseClick(Button(CMD_PREVIEW), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.WorkerState() == 0 && List().imageTable.Count() == 1; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.PictureRect().isValid(); }));
    EXPECT_GT(window.PictureRect().width(), window.PictureRect().height() * 2);
    EXPECT_NE(m_context.viewerFlags & FLAG_ROTATE_FULLSCREEN, 0u);
}

TEST_F(MainWindowTest, FullScreenTurnsATallPictureWhenThatShowsItLarger) {
    TempFolder folder{m_treeRoot.Path()};
    WritePicture(folder.Join("tall.jpg"), 1200, 1600, 1);
    m_context.viewerFlags |= FLAG_ROTATE_FULLSCREEN;
    MainWindow& window = Open(folder.Path());
    QTest::mouseClick(Button(CMD_PREVIEW), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.WorkerState() == 0 && List().imageTable.Count() == 1; }));
    QRgb left = 0;
    QRgb top = 0;
    CheckModal([&](QWidget* modal) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(modal));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Turned it fills the width (at 0.8); upright it would stand 1024
        // high in the middle with black at both sides. Looked at until the
        // screen shows it turned, or the wait ends with what it shows.
        static_cast<void>(QTest::qWaitFor([&] {
            const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            left = shot.pixel(20, screen.height() / 2);
            top = shot.pixel(screen.width() / 2, 20);
            return left != qRgb(0, 0, 0) && top == qRgb(0, 0, 0);
        }));
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    KeyToTree(Qt::Key_Home);
    EXPECT_NE(left, qRgb(0, 0, 0));
    EXPECT_EQ(top, qRgb(0, 0, 0));
}

TEST_F(MainWindowTest, TimersRunToTheEndAndToggle) {
    MainWindow& window = Open(m_folder.Path());
    OpenPreviewAndWait();
    KeyToTree(Qt::Key_Space);
    EXPECT_TRUE(window.TimerRunning());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.TimerRunning(); }));
    EXPECT_EQ(window.StatusLine(), Status(4));
    // Rewind runs back to the first picture and stops there.
    KeyToTree(Qt::Key_PageUp);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.TimerRunning(); }));
    EXPECT_EQ(window.StatusLine(), Status(1));
    // Space during fast-forward only stops it. (Timers that never fire
    // while the keys come from the server.)
    m_context.viewerSettings.fastStepIntervalMs = 100000;
    m_context.viewerSettings.previewIntervalMs = 100000;
    KeyToTree(Qt::Key_PageDown);
    EXPECT_TRUE(window.TimerRunning());
    KeyToTree(Qt::Key_Space);
    EXPECT_FALSE(window.TimerRunning());
    KeyToTree(Qt::Key_Space);
    EXPECT_TRUE(window.TimerRunning());
    // A single step stops it again.
    KeyToTree(Qt::Key_Backspace);
    EXPECT_FALSE(window.TimerRunning());
    EXPECT_EQ(window.StatusLine(), Status(4));
}

enum class CloseBy { ESCAPE, HOME, CHORD };

struct FullScreenCase {
    const char* name;
    CloseBy closeBy;
};

class FullScreenTest : public MainWindowTest,
                       public ::testing::WithParamInterface<FullScreenCase> {};

TEST_P(FullScreenTest, ShowsThePictureAndCloses) {
    MainWindow& window = Open(m_folder.Path());
    OpenPreviewAndWait();
    KeyToTree(Qt::Key_Return);  // second picture
    bool checked = false;
    CheckModal([&](QWidget* modal) {
        auto* view = qobject_cast<FullScreenView*>(modal);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->geometry() == screen; }));
        // The server shows no cursor over the view.
        ASSERT_EQ(Xdotool({"mousemove", QString::number(screen.center().x()),
                           QString::number(screen.center().y())}),
                  0);
        EXPECT_TRUE(QTest::qWaitFor([] { return testing::PointerCursorIsBlank() == true; }));
        EXPECT_EQ(view->StatusText(), Status(2));
        int w = 0;
        int h = 0;
        const BgrPicture expected = LoadPictureBgr(m_folder.Join("p1.jpg"), w, h, 0);
        const QRect middle((screen.width() - w) / 2, (screen.height() - h) / 2, w, h);
        double difference = 0;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            difference = ScreenDifference(middle, expected.get(), w, h);
            return difference < 1.0;
        })) << "the screen differs by "
            << difference;
        // The status in white at the top left, over black.
        const QImage corner =
            QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 300, 14).toImage();
        int white = 0;
        int other = 0;
        for (int y = 0; y < corner.height(); ++y) {
            for (int x = 0; x < corner.width(); ++x) {
                const QRgb pixel = corner.pixel(x, y);
                if (pixel == qRgb(255, 255, 255)) {
                    ++white;
                } else if (qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel)) {
                    ++other;
                }
            }
        }
        EXPECT_GT(white, 50);
        EXPECT_EQ(other, 0);
        // Its own stepping, from the server: right button, then the timer
        // up to the end.
        ClickOnScreen(screen.center(), 3);
        EXPECT_EQ(view->StatusText(), Status(3));
        TypeKey(*view, Qt::Key_Space);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !view->TimerRunning(); }));
        EXPECT_EQ(view->StatusText(), Status(4));
        TypeKey(*view, Qt::Key_Backspace);
        switch (GetParam().closeBy) {
            case CloseBy::ESCAPE:
                TypeKey(*view, Qt::Key_Escape);
                break;
            case CloseBy::HOME:
                TypeKey(*view, Qt::Key_Home);
                break;
            case CloseBy::CHORD: {
                // The right button held, the left one clicked.
                PressWatch left([](QEvent* event) {
                    return event->type() == QEvent::MouseButtonPress &&
                           static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
                });
                EXPECT_EQ(Xdotool({"mousedown", "3", "click", "1", "mouseup", "3"}), 0);
                EXPECT_TRUE(QTest::qWaitFor([&] { return left.seen; }));
                break;
            }
        }
        checked = true;
    });
    KeyToTree(Qt::Key_Home);
    ASSERT_TRUE(checked);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The cursor is shown again, however the view was closed.
    EXPECT_TRUE(QTest::qWaitFor([] { return testing::PointerCursorIsBlank() == false; }));
    // The preview goes on where the view stopped.
    EXPECT_EQ(window.StatusLine(), Status(3));
    EXPECT_FALSE(window.TimerRunning());
}

INSTANTIATE_TEST_SUITE_P(Closing, FullScreenTest,
                         ::testing::Values(FullScreenCase{"Escape", CloseBy::ESCAPE},
                                           FullScreenCase{"Home", CloseBy::HOME},
                                           FullScreenCase{"ButtonChord", CloseBy::CHORD}),
                         [](const ::testing::TestParamInfo<FullScreenCase>& row) {
                             return std::string(row.param.name);
                         });

// Every maximise opens the full-screen view instead, also one that comes at
// once after the view closed, whether the window manager's title bar or the
// program asked for it; the window manager's answer to a request is no click
// of its own.
TEST_F(MainWindowTest, MaximiseOpensFullScreenInstead) {
    MainWindow& window = Open(m_folder.Path());
    OpenPreviewAndWait();
    const QString id = QString::number(window.winId());
    // openbox maximises on a double click on the title bar, just above the client.
    const std::function<void()> titleBar = [&] {
        ASSERT_EQ(Xdotool({"mousemove", "--window", id, "60", "-8", "click", "--repeat", "2",
                           "--delay", "80", "1"}),
                  0);
    };
    const std::function<void()> request = [&] { window.showMaximized(); };
    int opened = 0;
    for (const auto& maximise : {request, titleBar, titleBar, request, request, titleBar}) {
        const int before = opened;
        CheckModal([&](QWidget* modal) {
            if (qobject_cast<FullScreenView*>(modal) != nullptr) ++opened;
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        maximise();
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened > before; })) << "maximise " << before;
        // A second view (an echo taken for a click) would stay open here.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }));
        EXPECT_FALSE(window.isMaximized());
    }
    EXPECT_EQ(opened, 6);
}

// A folder whose name is no valid UTF-8 cannot be a row of Qt's tree: it
// stays the current folder by its bytes and says so (rather than its parent
// being selected and read), and its pictures are listed and shown.
TEST_F(MainWindowTest, FolderNameThatIsNoUtf8StaysCurrentByItsBytes) {
    const fs::path odd = fs::path(m_treeRoot.Path()) / "\xff\xfe odd";
    fs::create_directories(odd);
    // Qt cannot write there either: the pictures are copied in by their bytes.
    for (const char* name : {"a.jpg", "b.jpg"}) {
        const fs::path made = fs::path(m_treeRoot.Path()) / name;
        WritePicture(made, 64, 48, 1);
        fs::rename(made, odd / name);
    }
    MainWindow& window = Open(odd);
    EXPECT_EQ(m_context.currentFolder, odd.string());
    EXPECT_TRUE(window.StatusLine().contains("not valid UTF-8"))
        << window.StatusLine().toStdString();
    QTest::mouseClick(Button(CMD_PREVIEW), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.WorkerState() == 0 && List().Count() == 2; }));
    EXPECT_EQ(std::string(List().EntryAt(0).path), (odd / "a.jpg").string());
    EXPECT_TRUE(window.StatusLine().startsWith("1/2 ")) << window.StatusLine().toStdString();
    EXPECT_EQ(m_context.currentFolder, odd.string());
}

TEST_F(MainWindowTest, EmptyFolderGivesTheMessage) {
    TempFolder empty{m_treeRoot.Path()};
    Open(empty.Path());
    QString text;
    CheckModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        text = box->text();
        EXPECT_EQ(box->windowTitle(), "Tofra");
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        box->accept();
    });
    // Preview closed: entering rebuilds the list in the background first.
    m_window->EnterFullScreen();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !text.isEmpty(); }));
    EXPECT_EQ(text, "ファイルが存在しません！");
}

TEST_F(MainWindowTest, StartModeTwoOpensFullScreenOnTheStartFile) {
    m_context.currentFolder = m_folder.Path();
    m_start.currentImagePath = m_folder.Join("p2.jpg");
    m_start.startMode = 2;
    QString status;
    CheckModal([&](QWidget* modal) {
        auto* view = qobject_cast<FullScreenView*>(modal);
        EXPECT_NE(view, nullptr) << modal->metaObject()->className();
        // The view may open while the list is read: its status then counts.
        if (view != nullptr) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return view->StatusText() == Status(3); }));
            status = view->StatusText();
        }
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    MainWindow& window = Open(m_folder.Path());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !status.isEmpty(); }));
    EXPECT_EQ(status, Status(3));
    EXPECT_FALSE(window.PreviewOpen());
    EXPECT_EQ(List().startMode, 0);
}

// Three frames each of a.avi, b.avi and c.avi in <folder>/jpg.
fs::path WriteFrames(const fs::path& folder) {
    const fs::path jpg = folder / "jpg";
    fs::create_directory(jpg);
    for (const char* video : {"a.avi", "b.avi", "c.avi"}) {
        for (int i = 0; i < 3; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "%s.%07d.jpg", video, i * 500);
            WritePicture(jpg / name, 64, 48, i);
        }
    }
    return jpg;
}

TEST_F(MainWindowTest, FullScreenWheelJumpsBetweenVideos) {
    TempFolder frames{m_treeRoot.Path()};
    MainWindow& window = Open(WriteFrames(frames.Path()));
    QTest::mouseClick(Button(CMD_PREVIEW), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.WorkerState() == 0 && List().imageTable.Count() == 9; }));
    std::vector<int> positions;
    CheckModal([&](QWidget* modal) {
        for (int delta : {-120, -120, 120}) {
            QWheelEvent turn(QPointF(50, 50), modal->mapToGlobal(QPointF(50, 50)), QPoint(),
                             QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                             false);
            QApplication::sendEvent(modal, &turn);
            positions.push_back(List().currentIndex);
        }
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    KeyToTree(Qt::Key_Home);
    EXPECT_EQ(positions, (std::vector<int>{3, 6, 3}));
}

TEST_F(MainWindowTest, GroupJumpsWithTheWheelAndKeys) {
    TempFolder frames{m_treeRoot.Path()};
    MainWindow& window = Open(WriteFrames(frames.Path()));
    QTest::mouseClick(Button(CMD_PREVIEW), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.WorkerState() == 0 && List().imageTable.Count() == 9; }));
    KeyToTree(Qt::Key_Return);
    QWheelEvent towardsUser(QPointF(5, 5), Tree()->mapToGlobal(QPointF(5, 5)), QPoint(),
                            QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                            false);
    QApplication::sendEvent(Tree()->viewport(), &towardsUser);
    EXPECT_EQ(List().currentIndex, 3);
    KeyToTree(Qt::Key_Delete);
    EXPECT_EQ(List().currentIndex, 6);
    KeyToTree(Qt::Key_Insert);
    EXPECT_EQ(List().currentIndex, 3);
    // Over the preview the wheel does the same.
    const QPoint inside = window.PictureRect().center();
    QWheelEvent awayFromUser(inside, window.mapToGlobal(inside), QPoint(), QPoint(0, 120),
                             Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&window, &awayFromUser);
    EXPECT_EQ(List().currentIndex, 0);
    QApplication::sendEvent(Tree()->viewport(), &towardsUser);
    EXPECT_TRUE(window.StatusLine().startsWith("4/9 "));
}

TEST_F(MainWindowTest, SourceVideoButtonComesBackAfterEveryScan) {
    TempFolder frames{m_treeRoot.Path()};
    MainWindow& window = Open(WriteFrames(frames.Path()));
    window.BindCommand(CMD_SOURCE_VIDEO, [] {});
    QTest::mouseClick(Button(CMD_PREVIEW), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.WorkerState() == 0 && List().imageTable.Count() == 9; }));
    EXPECT_TRUE(Button(CMD_SOURCE_VIDEO)->isEnabled());
    // Subfolders off, then on again: the second rebuild runs as a worker,
    // which takes the button away while it runs; a frame is shown again after
    // it, as before it.
    auto* subfolders = window.findChild<QCheckBox*>();
    QTest::mouseClick(subfolders, Qt::LeftButton);
    ASSERT_EQ(window.WorkerState(), 0);
    QTest::mouseClick(subfolders, Qt::LeftButton);
    ASSERT_EQ(window.WorkerState(), 1);
    EXPECT_FALSE(Button(CMD_SOURCE_VIDEO)->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.WorkerState() == 0 && List().imageTable.Count() == 9; }));
    EXPECT_TRUE(Button(CMD_SOURCE_VIDEO)->isEnabled());
}

TEST_F(MainWindowTest, SettingsButtonBoundDuringTheStartScanStaysUsable) {
    // Started with a picture file: the preview opens and its scan starts
    // before the commands are bound.
    m_context.currentFolder = m_folder.Path();
    m_start.currentImagePath = m_folder.Join("p1.jpg");
    m_start.startMode = 1;
    Make(m_folder.Path());
    MainWindow& window = *m_window;
    ASSERT_EQ(window.WorkerState(), 1);
    window.BindCommand(CMD_SETTINGS, [] {});
    window.BindCommand(CMD_STARTUP_PROGRAM, [] {});
    window.show();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.WorkerState() == 0 && List().imageTable.Count() == 4; }));
    EXPECT_EQ(window.StatusLine(), Status(2));
    EXPECT_TRUE(Button(CMD_SETTINGS)->isEnabled());
    EXPECT_TRUE(Button(CMD_STARTUP_PROGRAM)->isEnabled());
}

TEST_F(MainWindowTest, OnlyTheLeftButtonChoosesAFolderInTheTree) {
    const fs::path other = m_folder.Join("other");
    fs::create_directory(other);
    WritePicture(other / "x.jpg", 64, 48, 1);
    MainWindow& window = Open(m_folder.Path());
    QTest::mouseClick(window.findChild<QCheckBox*>(), Qt::LeftButton);
    OpenPreviewAndWait();
    QTreeView* tree = Tree();
    const QModelIndex row = ShowChildRow("other");
    ASSERT_TRUE(row.isValid());
    const QPersistentModelIndex otherRow(row);
    // Buttons pressed by the server over the row, as a user's mouse does.
    const QPoint onRow = tree->viewport()->mapToGlobal(tree->visualRect(row).center());
    for (const char* button : {"2", "8", "9"}) {
        SCOPED_TRACE(button);
        // Once the release has been handled, anything the click queued comes
        // before a call queued after it.
        PressWatch released(
            [](QEvent* event) { return event->type() == QEvent::MouseButtonRelease; });
        ASSERT_EQ(Xdotool({"mousemove", QString::number(onRow.x()), QString::number(onRow.y()),
                           "click", button}),
                  0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return released.seen; }));
        bool later = false;
        QMetaObject::invokeMethod(
            qApp, [&later] { later = true; }, Qt::QueuedConnection);
        ASSERT_TRUE(QTest::qWaitFor([&] { return later; }));
        EXPECT_EQ(m_context.currentFolder, m_folder.Path());
        EXPECT_EQ(window.WorkerState(), 0);
        EXPECT_EQ(List().imageTable.Count(), 4);
    }
    // The right button still opens the menu, and chooses nothing. The menu
    // runs a loop of its own: it is looked at and closed from a timer.
    bool menuShown = false;
    QTimer menuWatch;
    menuWatch.setInterval(20);
    QObject::connect(&menuWatch, &QTimer::timeout, [&] {
        if (QWidget* menu = QApplication::activePopupWidget()) {
            menuShown = true;
            menu->close();
        }
    });
    menuWatch.start();
    ASSERT_EQ(Xdotool({"click", "3"}), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return menuShown; }));
    menuWatch.stop();
    EXPECT_EQ(m_context.currentFolder, m_folder.Path());
    // The menu's pointer grab must be gone before the next click, or the
    // click goes to the closing menu.
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    if (const std::unique_ptr<x11::Connection> connection = x11::QtConnection()) {
        connection->Sync();
    }
    // Aimed again: folders that other programs create meanwhile move rows.
    const QPoint nowOnRow = tree->viewport()->mapToGlobal(tree->visualRect(otherRow).center());
    ASSERT_EQ(Xdotool({"mousemove", QString::number(nowOnRow.x()), QString::number(nowOnRow.y()),
                       "click", "1"}),
              0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_context.currentFolder == other.string(); }));
}

// Holds the folder scan, as a slow disk would, at its first report of a
// count of at least each threshold in turn until the test releases it: what
// the window shows meanwhile is shown before the list is complete. Passes
// every report on to the window's own relay.
class HeldScan : public FolderScanHost {
  public:
    HeldScan(FolderScanHost& relay, std::vector<int32_t> thresholds)
        : m_relay(relay), m_thresholds(std::move(thresholds)) {}
    void StepProgress() override { m_relay.StepProgress(); }
    void SetProgressRange(int32_t maximum) override { m_relay.SetProgressRange(maximum); }
    void OnWorkerDone(WorkerDone done) override { m_relay.OnWorkerDone(std::move(done)); }
    void OnCurrentPictureKnown(std::string path) override {
        m_relay.OnCurrentPictureKnown(std::move(path));
    }
    void OnListGrown(int32_t listed) override {
        m_relay.OnListGrown(listed);
        std::unique_lock lock(m_mutex);
        if (m_next < m_thresholds.size() && listed >= m_thresholds[m_next]) {
            const size_t hold = m_next++;
            m_changed.wait(lock, [&] { return m_released > hold; });
        }
    }
    void Release() {
        std::lock_guard lock(m_mutex);
        ++m_released;
        m_changed.notify_all();
    }
    // Lets the scan run to its end (a failed check must not leave the
    // worker waiting while the window that holds it goes).
    void ReleaseAll() {
        std::lock_guard lock(m_mutex);
        m_released = m_thresholds.size();
        m_changed.notify_all();
    }

  private:
    FolderScanHost& m_relay;
    const std::vector<int32_t> m_thresholds;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_next = 0;
    size_t m_released = 0;
};

// A big folder: the picture that will be current is on screen while the list
// is read, the status line counts the pictures listed, stepping input is
// dropped until the list is there, and the picture keeps its place when the
// order is final. Named at the start, it is shown at once; otherwise it is
// the first in the order, known once the folder itself is read (before its
// subfolders).
TEST_F(MainWindowTest, BigFolderShowsItsPictureWhileTheListIsRead) {
    TempFolder big{m_treeRoot.Path()};
    // 5000 pictures in the folder, one in a subfolder below it; only the one
    // shown is a real picture.
    for (int i = 0; i < 5000; ++i) big.Touch("f" + std::to_string(10000 + i) + ".jpg");
    big.Touch("sub/g.jpg");
    const std::string named = big.Join("f12345.jpg");
    const std::string first = big.Join("f10000.jpg");
    WritePicture(named, 640, 480, 1);
    WritePicture(first, 640, 480, 2);
    struct Row {
        const char* name;
        bool startFile;
        std::string shown;
        // The status line at each hold: the count, and the picture once known.
        QString atFirstHold;
        QString atSecondHold;
        int position;
    };
    const QString namedText = QString::fromStdString(named);
    const QString firstText = QString::fromStdString(first);
    for (const Row& row :
         {Row{"named picture", true, named, "…/4096 " + namedText, "…/5000 " + namedText, 2346},
          Row{"first in the order", false, first, "…/4096", "…/5000 " + firstText, 1}}) {
        SCOPED_TRACE(row.name);
        // The window of the row before goes first.
        m_window.reset();
        MainWindow& window = Open(m_folder.Path());
        OpenPreviewAndWait();
        // As the start does with a picture named on the command line.
        ImageList& list = List();
        if (row.startFile) {
            list.startMode = START_PREVIEW;
            list.currentImagePath = named;
        }
        window.Context().currentFolder = big.Path();
        HeldScan held(window.Worker(), {4096, 5000});
        ASSERT_EQ(RebuildImageList(window.Lists(), window.Context(), window, held), 0);
        const auto release = [&](HeldScan* scan) {
            scan->ReleaseAll();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !window.Lists().WorkerRunning(); }));
        };
        const std::unique_ptr<HeldScan, decltype(release)> releaseAtEnd(&held, release);

        int w = 0;
        int h = 0;
        const BgrPicture expected = LoadPictureBgr(row.shown, w, h, window.DecodeScale());
        const auto shown = [&] {
            const QRect onScreen(window.mapToGlobal(window.PictureRect().topLeft()), QSize(w, h));
            return window.PictureRect().size() == QSize(w, h) &&
                   ScreenDifference(onScreen, expected.get(), w, h) < 1.0;
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.StatusLine() == row.atFirstHold; }))
            << window.StatusLine().toStdString();
        if (row.startFile) {
            EXPECT_TRUE(QTest::qWaitFor(shown));
        }
        // Stepping before the list is complete does nothing.
        for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_End, Qt::Key_Return}) {
            TypeKey(window, key);
        }
        EXPECT_EQ(window.StatusLine(), row.atFirstHold);
        held.Release();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.StatusLine() == row.atSecondHold; }))
            << window.StatusLine().toStdString();
        EXPECT_TRUE(QTest::qWaitFor(shown));
        EXPECT_TRUE(window.Lists().WorkerRunning());
        held.Release();

        const QString final =
            QString("%1/5001 %2").arg(row.position).arg(QString::fromStdString(row.shown));
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return window.WorkerState() == 0 && window.StatusLine() == final;
        })) << window.StatusLine().toStdString();
        EXPECT_EQ(List().currentIndex, row.position - 1);
        EXPECT_TRUE(shown());
    }
}

// Full screen on the start file (start mode 2) in a big folder: the picture
// is on the screen while the list is read, the status counts, stepping waits
// for the list, and then the view steps through it from that picture.
TEST_F(MainWindowTest, FullScreenShowsTheStartFileWhileTheListIsRead) {
    TempFolder big{m_treeRoot.Path()};
    for (int i = 0; i < 5000; ++i) big.Touch("f" + std::to_string(10000 + i) + ".jpg");
    const std::string named = big.Join("f12345.jpg");
    const std::string next = big.Join("f12346.jpg");
    WritePicture(named, 640, 480, 1);
    WritePicture(next, 640, 480, 2);
    MainWindow& window = Open(m_folder.Path());
    // As the start does with a picture named for full screen.
    ImageList& list = List();
    list.startMode = START_FULL_SCREEN;
    list.currentImagePath = named;
    window.Context().currentFolder = big.Path();
    HeldScan held(window.Worker(), {4096});
    const auto release = [&](HeldScan* scan) {
        scan->ReleaseAll();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.Lists().WorkerRunning(); }));
    };
    const std::unique_ptr<HeldScan, decltype(release)> releaseAtEnd(&held, release);
    bool checked = false;
    // The view runs a loop of its own: it is looked at from inside it.
    CheckModal([&](QWidget* modal) {
        auto* view = qobject_cast<FullScreenView*>(modal);
        ASSERT_NE(view, nullptr) << modal->metaObject()->className();
        const QString namedText = QString::fromStdString(named);
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->StatusText() == "…/4096 " + namedText; }))
            << view->StatusText().toStdString();
        int w = 0;
        int h = 0;
        const BgrPicture expected = LoadPictureBgr(named, w, h, 0);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QRect middle((screen.width() - w) / 2, (screen.height() - h) / 2, w, h);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return ScreenDifference(middle, expected.get(), w, h) < 1.0; }));
        for (const Qt::Key key :
             {Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_PageDown}) {
            TypeKey(*view, key);
        }
        EXPECT_EQ(view->StatusText(), "…/4096 " + namedText);
        EXPECT_TRUE(window.Lists().WorkerRunning());
        held.Release();

        EXPECT_TRUE(QTest::qWaitFor([&] {
            return window.WorkerState() == 0 && view->StatusText() == "2346/5000 " + namedText;
        })) << view->StatusText().toStdString();
        EXPECT_LT(ScreenDifference(middle, expected.get(), w, h), 1.0);
        TypeKey(*view, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return view->StatusText() == "2347/5000 " + QString::fromStdString(next);
        })) << view->StatusText().toStdString();
        checked = true;
        TypeKey(*view, Qt::Key_Escape);
    });
    ASSERT_EQ(RebuildImageList(window.Lists(), window.Context(), window, held), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return checked; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }));
}

TEST_F(MainWindowTest, ClosingDuringTheScanWaitsForTheWorker) {
    for (int i = 0; i < 30; ++i) {
        const fs::path sub = m_folder.Join("sub" + std::to_string(i));
        fs::create_directory(sub);
        WritePicture(sub / "x.jpg", 32, 32, i);
    }
    MainWindow& window = Open(m_folder.Path());
    // Tables laid over the old list, which the rebuild releases.
    window.List().similarityTables.signaturesValid = true;
    QTest::mouseClick(Button(CMD_PREVIEW), Qt::LeftButton);
    // The completion is a queued call: until it is handled the worker holds
    // the list, whatever the thread has done meanwhile.
    ASSERT_EQ(window.WorkerState(), 1);
    EXPECT_TRUE(window.Lists().WorkerRunning());
    EXPECT_EQ(Button(CMD_SIMILARITY)->text(), "中");
    EXPECT_TRUE(Button(CMD_SIMILARITY)->isEnabled());
    EXPECT_FALSE(Button(CMD_PREVIEW)->isEnabled());
    EXPECT_FALSE(Tree()->isEnabled());
    window.close();
    EXPECT_EQ(window.WorkerState(), 2);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }));
    EXPECT_EQ(window.WorkerState(), 0);
    ASSERT_FALSE(window.Lists().WorkerRunning());
    EXPECT_FALSE(window.List().similarityTables.signaturesValid);
}

TEST_F(MainWindowTest, StopButtonDuringTheScanReturnsToIdle) {
    for (int i = 0; i < 30; ++i) {
        const fs::path sub = m_folder.Join("sub" + std::to_string(i));
        fs::create_directory(sub);
        WritePicture(sub / "x.jpg", 32, 32, i);
    }
    MainWindow& window = Open(m_folder.Path());
    QTest::mouseClick(Button(CMD_PREVIEW), Qt::LeftButton);
    ASSERT_EQ(window.WorkerState(), 1);
    QTest::mouseClick(Button(CMD_SIMILARITY), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.WorkerState() == 0; }));
    EXPECT_EQ(Button(CMD_SIMILARITY)->text(), "類");
    EXPECT_TRUE(Button(CMD_PREVIEW)->isEnabled());
    EXPECT_TRUE(Tree()->isEnabled());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(MainWindowTest, MouseButtonsStepAndStartTimers) {
    MainWindow& window = Open(m_folder.Path());
    OpenPreviewAndWait();
    const QPoint inside = window.PictureRect().center();
    m_context.viewerSettings.previewIntervalMs = 100000;
    m_context.viewerSettings.fastStepIntervalMs = 100000;
    QTest::mouseClick(&window, Qt::MiddleButton, {}, inside);
    EXPECT_TRUE(window.TimerRunning());
    QTest::mouseClick(&window, Qt::MiddleButton, {}, inside);
    EXPECT_FALSE(window.TimerRunning());
    QTest::mouseClick(&window, Qt::XButton2, {}, inside);
    EXPECT_TRUE(window.TimerRunning());
    QTest::mouseClick(&window, Qt::XButton1, {}, inside);
    EXPECT_FALSE(window.TimerRunning());
    // Right button with the middle held toggles fast-forward.
    QTest::mousePress(&window, Qt::MiddleButton, {}, inside);
    EXPECT_TRUE(window.TimerRunning());
    QTest::mouseClick(&window, Qt::RightButton, {}, inside);
    EXPECT_FALSE(window.TimerRunning());
    QTest::mouseClick(&window, Qt::RightButton, {}, inside);
    EXPECT_TRUE(window.TimerRunning());
    QTest::mouseRelease(&window, Qt::MiddleButton, {}, inside);
    QTest::mouseClick(&window, Qt::RightButton, {}, inside);
    EXPECT_FALSE(window.TimerRunning());
    EXPECT_EQ(window.StatusLine(), Status(2));
}

TEST_F(MainWindowTest, UndecodablePictureShowsAShortText) {
    TempFolder folder{m_treeRoot.Path()};
    {
        std::FILE* file = std::fopen(folder.Join("broken.jpg").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("not a picture at all", file);
        std::fclose(file);
    }
    WritePicture(folder.Join("good.jpg"), 640, 480, 3);
    MainWindow& window = Open(folder.Path());
    QTest::mouseClick(Button(CMD_PREVIEW), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.WorkerState() == 0 && List().imageTable.Count() == 2; }));
    EXPECT_EQ(window.StatusLine(),
              QString("1/2 %1").arg(QString::fromStdString(folder.Join("broken.jpg"))));
    // Black but for the notice's few strokes in the middle: looked at until
    // the preview shows that, or the wait ends with what it shows.
    constexpr int SHOT_SIZE = 200;
    int nonBlack = 0;
    static_cast<void>(QTest::qWaitFor([&] {
        const int previewLeft = window.width() - 256;
        const QPoint corner = window.mapToGlobal(QPoint(previewLeft + 20, 60));
        const QImage shot = QGuiApplication::primaryScreen()
                                ->grabWindow(0, corner.x(), corner.y(), SHOT_SIZE, SHOT_SIZE)
                                .toImage();
        nonBlack = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) nonBlack += shot.pixel(x, y) != qRgb(0, 0, 0);
        }
        return nonBlack > 50 && nonBlack < SHOT_SIZE * SHOT_SIZE / 10;
    }));
    EXPECT_GT(nonBlack, 50);
    EXPECT_LT(nonBlack, SHOT_SIZE * SHOT_SIZE / 10);
    const QLabel* status = window.findChild<QLabel*>(QStringLiteral("9096"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(const_cast<QLabel*>(status))
                  ->text(QAccessible::Description),
              QStringLiteral("状態行: この画像は表示できません"));
    // The next picture is drawn again.
    KeyToTree(Qt::Key_Return);
    EXPECT_EQ(window.PictureRect().size(), QSize(160, 120));
}

TEST_F(MainWindowTest, F1ShowsTheAbout) {
    Open(m_folder.Path());
    QString title;
    CheckModal([&](QWidget* modal) {
        title = modal->windowTitle();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    KeyToTree(Qt::Key_F1);
    EXPECT_EQ(title, "Tofraバージョン情報");
    EXPECT_TRUE(QTest::qWaitFor([&] { return TreeHasFocus(); }));
}

TEST_F(MainWindowTest, RealKeysFromTheServer) {
    MainWindow& window = Open(m_folder.Path());
    OpenPreviewAndWait();
    const QString before = SelectedPath();
    const QString id = QString::number(window.winId());
    ASSERT_EQ(Xdotool({"key", "--window", id, "--delay", "30", "Return", "Down", "x", "Return"}),
              0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.StatusLine() == Status(3); }));
    EXPECT_EQ(SelectedPath(), before);
    bool opened = false;
    CheckModal([&](QWidget* modal) {
        opened = qobject_cast<FullScreenView*>(modal) != nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(modal));
        const QString viewId = QString::number(modal->winId());
        EXPECT_EQ(Xdotool({"key", "--window", viewId, "BackSpace", "Escape"}), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !modal->isVisible(); }));
    });
    ASSERT_EQ(Xdotool({"key", "--window", id, "Home"}), 0);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return opened && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(window.StatusLine(), Status(2));
}

// A helper's window on a connection of its own, recording what it is sent.
class HelperWindow : public testing::RecordingWindow {
  public:
    HelperWindow() : m_viewerConnection(x11::QtConnection()) {}
    // Posts to the viewer as a helper does.
    void Tell(const QWidget& viewer, uint32_t number, uint32_t wParam, uint32_t lParam) {
        Post(static_cast<uint32_t>(viewer.winId()), number, wParam, lParam);
    }
    // Announces itself as the viewer's player; with `embedded` its video
    // then takes the picture area.
    bool Announce(const MainWindow& viewer, bool embedded) {
        Tell(viewer, WM_HELPER_HELLO, id, 0);
        if (embedded) Tell(viewer, WM_HELPER_DISPLAY, 1, 0);
        return QTest::qWaitFor([&] {
            return viewer.Video().PlayerWindow() == id && viewer.Video().Shown() == embedded;
        });
    }
    // The viewer has sent nothing beyond the `count` messages so far: proven
    // over the viewer's own connection (Qt's), whose posts arrive in order.
    bool Quiet(size_t count) {
        return m_viewerConnection && NothingMoreThan(count, *m_viewerConnection);
    }

  private:
    std::unique_ptr<x11::Connection> m_viewerConnection;
};

bool Is(const x11::Message& message, uint32_t number, uint32_t wParam) {
    return message.number == number && message.wParam == wParam && message.lParam == 0;
}

TEST_F(MainWindowTest, HelperMessagesReachTheHelperVideoInOrder) {
    HelperWindow helper;
    ASSERT_NE(helper.id, 0u);
    MainWindow& window = Open(m_folder.Path());
    // A sampler's message is no helper's; the helper's that follow arrive in
    // their order: the announcement, then the position.
    helper.Tell(window, WM_SAMPLER_READY, 1, 0);
    helper.Tell(window, WM_HELPER_HELLO, helper.id, 0);
    helper.Tell(window, WM_HELPER_TIME, 5, 6);
    QLabel* time = window.findChild<QLabel*>("timeLabel");
    ASSERT_TRUE(QTest::qWaitFor([&] { return time->text() == "0.05/0.06"; }));
    EXPECT_EQ(window.Video().PlayerWindow(), helper.id);
    EXPECT_EQ(window.Video().KeyTarget(), helper.id);
    EXPECT_EQ(window.Video().DisplayState(), VIDEO_NONE);
}

TEST_F(MainWindowTest, MinimiseHoldsTheHelperUntilRestored) {
    HelperWindow helper;
    ASSERT_NE(helper.id, 0u);
    MainWindow& window = Open(m_folder.Path());
    ASSERT_TRUE(helper.Announce(window, false));
    // Through the window manager, as the title bar's boxes do.
    const QString id = QString::number(window.winId());
    ASSERT_EQ(Xdotool({"windowminimize", "--sync", id}), 0);
    ASSERT_TRUE(helper.WaitFor(1));
    EXPECT_TRUE(Is(helper.got[0], WM_HELPER_RUNSTATE, 1));
    EXPECT_TRUE(window.Video().HoldForMinimize());
    ASSERT_EQ(Xdotool({"windowactivate", "--sync", id}), 0);
    ASSERT_TRUE(helper.WaitFor(2));
    EXPECT_TRUE(Is(helper.got[1], WM_HELPER_RUNSTATE, 2));
    EXPECT_FALSE(window.Video().HoldForMinimize());
    EXPECT_TRUE(helper.Quiet(2));
}

TEST_F(MainWindowTest, ShownVideoTakesKeysMaximiseAndHearsTheClose) {
    HelperWindow helper;
    ASSERT_NE(helper.id, 0u);
    MainWindow& window = Open(m_folder.Path());
    OpenPreviewAndWait();
    // While the video is shown every key goes to it unchanged, except Enter,
    // which stays the window's next picture.
    ASSERT_TRUE(helper.Announce(window, true));
    KeyToTree(Qt::Key_Left);
    KeyToTree(Qt::Key_A);
    KeyToTree(Qt::Key_Space);
    ASSERT_TRUE(helper.WaitFor(3));
    EXPECT_TRUE(Is(helper.got[0], WM_KEYDOWN, vk::LEFT));
    EXPECT_TRUE(Is(helper.got[1], WM_KEYDOWN, vk::Letter('A')));
    EXPECT_TRUE(Is(helper.got[2], WM_KEYDOWN, vk::SPACE));
    EXPECT_FALSE(window.TimerRunning());
    KeyToTree(Qt::Key_Return);
    EXPECT_TRUE(helper.Quiet(3));
    EXPECT_EQ(window.StatusLine(), Status(2));

    // The maximise box asks the shown video for full screen instead.
    window.showMaximized();
    ASSERT_TRUE(helper.WaitFor(4));
    EXPECT_TRUE(Is(helper.got[3], WM_HELPER_DISPLAY, 2));
    EXPECT_TRUE(window.Video().FullScreenWanted());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(helper.Quiet(4));

    // The video put away, as at its end.
    helper.Tell(window, WM_HELPER_STOP, 0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Video().DisplayState() == VIDEO_PUT_AWAY; }));
    window.close();
    ASSERT_TRUE(helper.WaitFor(5));
    EXPECT_TRUE(Is(helper.got.back(), WM_HELPER_RUNSTATE, 0));
    EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindowTest, PuttingTheVideoAwayWhileAWorkerHoldsTheListWaitsForIt) {
    HelperWindow helper;
    ASSERT_NE(helper.id, 0u);
    MainWindow& window = Open(m_folder.Path());
    OpenPreviewAndWait();
    ASSERT_TRUE(helper.Announce(window, true));
    // A frame saved while shown: the re-read waits for the put-away.
    helper.Tell(window, WM_HELPER_FRAME_SAVED, 0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Video().RescanPending(); }));
    WritePicture(m_folder.Join("p4.jpg"), 640, 480, 4);

    // A rescan starts a worker; "停" comes before the worker's end can: the
    // list is not read while the worker holds it, and is read after.
    window.RunCommand(CMD_SUBFOLDERS);
    ASSERT_EQ(window.WorkerState(), 1);
    window.RunCommand(CMD_PLAY);
    EXPECT_EQ(window.Video().DisplayState(), VIDEO_PUT_AWAY);
    EXPECT_FALSE(window.Video().RescanPending());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.WorkerState() == 0 && List().Count() == 5; }));

    // The same without a pending re-read: the picture is drawn by the
    // worker's end.
    helper.Tell(window, WM_HELPER_DISPLAY, 1, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Video().Shown(); }));
    window.RunCommand(CMD_SUBFOLDERS);
    ASSERT_EQ(window.WorkerState(), 1);
    window.RunCommand(CMD_PLAY);
    EXPECT_EQ(window.Video().DisplayState(), VIDEO_PUT_AWAY);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.WorkerState() == 0; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.StatusLine().startsWith("1/5 "); }))
        << window.StatusLine().toStdString();
}

}  // namespace
}  // namespace tofra
