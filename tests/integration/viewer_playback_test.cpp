// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer playing the video behind a frame with the real player (and, for
// the switch between helpers, a peer in bexmo's place), on a display with a
// window manager: the video inside the viewer at the frame's instant, keys
// reaching the player, a capture listed after the video is put away, the
// detach, and every helper ending with the viewer.
#include <signal.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "common/frame_names.h"
#include "common/protocol.h"
#include "platform/process/process.h"
#include "platform/qt/qt_connection.h"
#include "platform/x11/connection.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_application.h"
#include "tests/support/test_video.h"
#include "viewer/core/helper_video.h"
#include "viewer/core/image_list.h"
#include "viewer/core/viewer_context.h"
#include "viewer/ui/list_commands.h"
#include "viewer/ui/main_window.h"

namespace tofra {
namespace {

namespace fs = std::filesystem;
using testing::MakeTestVideo;
using testing::Near;
using testing::Rgb;
using testing::TempFolder;
using testing::TopColourOfSecond;

QApplication& App() { return testing::TestApplication("viewer_playback_test"); }

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool RunTool(const QString& program, const QStringList& arguments) {
    return QProcess::execute(program, arguments) == 0;
}

// The test video's top half at a position in hundredths.
Rgb SecondColour(uint32_t hundredths) {
    return TopColourOfSecond(static_cast<int>(hundredths / 100));
}

// The positions of the WM_HELPER_TIME messages that reach `viewer`, seen
// before the viewer's own filter takes them.
class TimeWatch final : public QAbstractNativeEventFilter {
  public:
    TimeWatch(uint32_t viewer, uint32_t messageType) : m_viewer(viewer), m_type(messageType) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~TimeWatch() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (client->window == m_viewer && client->type == m_type &&
            client->data.data32[0] == WM_HELPER_TIME) {
            positions.push_back(client->data.data32[1]);
        }
        return false;
    }
    std::vector<uint32_t> positions;

  private:
    uint32_t m_viewer;
    uint32_t m_type;
};

// A folder with one generated video (320×256, 6 s) and its frames made by
// sampling, one a second; and a folder of programs where the viewer finds
// the real player and the peer in bexmo's place.
class Media {
  public:
    Media() {
        const std::string sampling = Env("TOFRA_BIN_DIR") + "/sampling";
        ok = MakeTestVideo("h264", Video(), 6, "320x256", 25) &&
             RunTool(QString::fromStdString(sampling),
                     {"--from", "0", "--every", "1", "--to", "5", QString::fromStdString(Video())});
        fs::create_directories(bin.Path());
        std::error_code error;
        fs::create_symlink(Env("TOFRA_BIN_DIR") + "/player", bin.Join("player"), error);
        ok = ok && !error;
        fs::create_symlink(ExeDirectory() + "bexmo_peer", bin.Join("bexmo"), error);
        ok = ok && !error;
    }
    std::string Video() const { return videos.Join("clip.mp4"); }
    std::string Frames() const { return videos.Join("jpg"); }
    std::string Frame(int hundredths) const { return FrameFileNameOf(Video(), hundredths); }

    TempFolder videos{"/var/tmp"};
    TempFolder bin;
    bool ok = false;
};

Media* media = nullptr;

class Environment : public ::testing::Environment {
  public:
    void SetUp() override { media = new Media; }
    void TearDown() override {
        delete media;
        media = nullptr;
    }
};

const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new Environment);

class ViewerPlaybackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        ASSERT_TRUE(media->ok);
        m_context.exeDirectory = media->bin.Path() + "/";
        m_context.viewerSettings.previewIntervalMs = 40;
        m_context.viewerSettings.fullScreenIntervalMs = 40;
        m_context.viewerSettings.fastStepIntervalMs = 20;
        m_connection = x11::QtConnection();
        ASSERT_NE(m_connection, nullptr);
    }
    void TearDown() override {
        m_times.reset();
        if (m_window) {
            m_window->close();
            m_window.reset();
        }
    }

    MainWindow& OpenOnFrames(int pictures) {
        m_window = std::make_unique<MainWindow>(
            m_context, ImageList{},
            MainWindowStart{media->Frames(), QString::fromStdString(media->videos.Path())});
        BindListCommands(*m_window);
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_times = std::make_unique<TimeWatch>(static_cast<uint32_t>(m_window->winId()),
                                              m_connection->Atoms().tofraMessage);
        Click(CMD_PREVIEW);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return m_window->WorkerState() == 0 && List().Count() == pictures; }));
        return *m_window;
    }
    ImageList& List() { return m_window->List(); }
    QPushButton* Button(int id) { return m_window->findChild<QPushButton*>(QString::number(id)); }
    void Click(int id) { QTest::mouseClick(Button(id), Qt::LeftButton); }
    QWidget* VideoArea() { return m_window->findChild<QWidget*>("videoArea"); }
    QLabel* TimeLabel() { return m_window->findChild<QLabel*>("timeLabel"); }
    // Steps with Enter until the frame at that position is shown.
    bool ShowFrame(const std::string& path) {
        for (int step = 0; step < List().Count() && List().currentImagePath != path; ++step) {
            m_window->RunCommand(CMD_OK);
        }
        return List().currentImagePath == path;
    }
    bool Xdotool(const QStringList& arguments) { return RunTool("xdotool", arguments); }
    void Type(const char* key) {
        ASSERT_TRUE(Xdotool({"key", "--window", QString::number(m_window->winId()), key}));
    }
    // The video shown in the viewer: the area visible and the time label fed.
    bool WaitForShownVideo() {
        return QTest::qWaitFor(
            [&] {
                return m_window->Video().Shown() && !m_window->Video().HelperStarting() &&
                       VideoArea()->isVisible() && !TimeLabel()->text().isEmpty();
            },
            15000);
    }
    // The player at rest: its position is the same in five TIME messages in
    // a row (it sends one every 200 ms whether it plays or not).
    std::optional<uint32_t> WaitForRest() {
        std::optional<uint32_t> rest;
        const bool still = QTest::qWaitFor(
            [&] {
                const std::vector<uint32_t>& p = m_times->positions;
                if (p.size() < 5) return false;
                for (size_t i = p.size() - 5; i < p.size(); ++i) {
                    if (p[i] != p.back()) return false;
                }
                rest = p.back();
                return true;
            },
            10000);
        return still ? rest : std::nullopt;
    }
    Rgb ScreenPixel(QPoint global) {
        const QImage shot =
            QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage();
        const QColor colour = shot.pixelColor(0, 0);
        return {colour.red(), colour.green(), colour.blue()};
    }
    // A picture of the screen for a person to look at, when asked for.
    void Shot(const char* name) {
        const std::string folder = Env("TOFRA_TEST_SHOTS");
        if (folder.empty()) return;
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QString::fromStdString(folder + "/" + name + ".png"));
    }
    // The process behind a window, from its _NET_WM_PID.
    pid_t PidOf(uint32_t window) {
        xcb_connection_t* c = m_connection->Raw();
        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
        if (atom == nullptr) return 0;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        std::free(atom);
        pid_t pid = 0;
        if (reply != nullptr && xcb_get_property_value_length(reply) == 4) {
            pid = static_cast<pid_t>(*static_cast<uint32_t*>(xcb_get_property_value(reply)));
        }
        std::free(reply);
        return pid;
    }
    // Where a window's top-left corner is on the screen; (-1, -1) when it
    // is gone.
    QPoint ScreenPlaceOf(uint32_t window) {
        xcb_connection_t* c = m_connection->Raw();
        xcb_translate_coordinates_reply_t* where = xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, window, m_connection->Root(), 0, 0), nullptr);
        const QPoint at = where != nullptr ? QPoint(where->dst_x, where->dst_y) : QPoint(-1, -1);
        std::free(where);
        return at;
    }
    static bool ProcessGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }
    // Answers the player's question box with a key.
    void AnswerPlayer(const char* key) {
        ASSERT_TRUE(Xdotool({"search", "--sync", "--onlyvisible", "--name", "^Tofra Player$",
                             "windowactivate", "--sync"}));
        ASSERT_TRUE(Xdotool({"key", key}));
    }

    ViewerContext m_context;
    std::unique_ptr<x11::Connection> m_connection;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<TimeWatch> m_times;
};

TEST_F(ViewerPlaybackTest, PlaysCapturesDetachesAndEndsWithTheViewer) {
    MainWindow& window = OpenOnFrames(6);
    ASSERT_TRUE(ShowFrame(media->Frame(300)));
    ASSERT_TRUE(Button(CMD_PLAY)->isEnabled());
    const QRect picture = window.PictureRect();

    // "再": the player starts inside the viewer at the frame's instant.
    Click(CMD_PLAY);
    ASSERT_TRUE(WaitForShownVideo());
    ASSERT_FALSE(m_times->positions.empty());
    EXPECT_GE(m_times->positions.front(), 300u);
    EXPECT_LT(m_times->positions.front(), 350u);
    EXPECT_EQ(VideoArea()->geometry(), picture);
    EXPECT_EQ(Button(CMD_PLAY)->text(), "停");
    EXPECT_EQ(Button(CMD_DELETE)->text(), "分");
    EXPECT_EQ(Button(CMD_SIMILARITY)->text(), "Ｍ");
    EXPECT_EQ(Button(CMD_NAME_SEARCH)->text(), "Ｓ");
    for (int id : {CMD_PREVIEW, CMD_SAMPLING, CMD_SOURCE_VIDEO})
        EXPECT_FALSE(Button(id)->isEnabled());
    const uint32_t player = window.Video().PlayerWindow();
    ASSERT_NE(player, 0u);
    const pid_t pid = PidOf(player);
    ASSERT_GT(pid, 0);

    // Space typed in the viewer pauses the player: its position comes to
    // rest, and the time label shows it.
    Type("space");
    const std::optional<uint32_t> rest = WaitForRest();
    ASSERT_TRUE(rest.has_value()) << "the player keeps playing";
    ASSERT_GE(*rest, 300u);
    const std::string label = HelperTimeText(*rest, 600);
    EXPECT_TRUE(QTest::qWaitFor([&] { return TimeLabel()->text().toStdString() == label; }))
        << TimeLabel()->text().toStdString() << " for " << label;
    // The video's colour at that instant fills the video area's top half.
    const QPoint top =
        VideoArea()->mapToGlobal(QPoint(VideoArea()->width() / 2, VideoArea()->height() / 4));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Near(ScreenPixel(top), SecondColour(*rest), 40); }))
        << "at " << *rest;
    Shot("viewer-embedded-video");

    // "拡" enlarges the picture area; the video area follows, and the player
    // fills it again.
    const PixelRect small{picture.left(), picture.top(), picture.right() + 1, picture.bottom() + 1};
    Click(CMD_PREVIEW_SIZE);
    const QRect enlarged = window.PictureRect();
    const PixelRect large{enlarged.left(), enlarged.top(), enlarged.right() + 1,
                          enlarged.bottom() + 1};
    EXPECT_EQ(large.Width(), 2 * small.Width());
    EXPECT_EQ(large.Height(), 2 * small.Height());
    EXPECT_EQ(VideoArea()->geometry(), window.PictureRect());
    const QPoint corner = VideoArea()->mapToGlobal(QPoint(8, 8));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Near(ScreenPixel(corner), SecondColour(*rest), 40); }))
        << "the video fills the enlarged area";

    // "Ｓ" captures the frame on screen; it is listed once the video is put
    // away with "停".
    Click(CMD_NAME_SEARCH);
    AnswerPlayer("Return");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Video().RescanPending(); }, 10000));
    EXPECT_EQ(List().Count(), 6);
    Click(CMD_PLAY);
    EXPECT_EQ(window.Video().DisplayState(), VIDEO_PUT_AWAY);
    EXPECT_EQ(Button(CMD_PLAY)->text(), "再");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.WorkerState() == 0 && List().Count() == 7; }));
    EXPECT_FALSE(VideoArea()->isVisible());
    // The new entry is the frame at the instant the player rests on.
    std::optional<FrameVideo> captured;
    for (int i = 0; i < List().Count(); ++i) {
        const ImageEntry entry = List().EntryAt(i);
        const std::optional<FrameVideo> frame = VideoOfFrame(entry.path, entry.videoPrefixLength);
        ASSERT_TRUE(frame);
        if (frame->position % 100 != 0) captured = frame;
    }
    ASSERT_TRUE(captured) << "the captured frame is listed";
    EXPECT_EQ(captured->videoPath, media->Video());
    EXPECT_NEAR(captured->position, static_cast<int>(*rest), 1);
    Shot("viewer-list-after-capture");

    // "分" detaches: the player plays in its own window, the viewer makes way
    // at the bottom right of the desktop.
    Click(CMD_PLAY);
    ASSERT_TRUE(WaitForShownVideo());
    Click(CMD_DELETE);
    EXPECT_EQ(window.Video().DisplayState(), VIDEO_NONE);
    EXPECT_FALSE(window.Video().EmbedVideo());
    EXPECT_EQ(Button(CMD_DELETE)->text(), "削");
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const QRect frame = window.frameGeometry();
        return frame.right() + 1 == desktop.right() + 1 &&
               frame.bottom() + 1 == desktop.bottom() + 1 - 24;
    })) << "the viewer's frame is at "
        << window.frameGeometry().x() << "," << window.frameGeometry().y();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            m_connection->Raw(), xcb_get_window_attributes(m_connection->Raw(), player), nullptr);
        const bool viewable =
            attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        return viewable;
    })) << "the player's own window shows";
    // Its frame at the screen's top-left corner: the window inside it.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const QPoint at = ScreenPlaceOf(player);
        return at.x() >= 0 && at.x() < 16 && at.y() > 0 && at.y() < 48;
    })) << "the player's window is at "
        << ScreenPlaceOf(player).x() << "," << ScreenPlaceOf(player).y();
    // And it shows the video playing there.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const Rgb pixel = ScreenPixel(ScreenPlaceOf(player) + QPoint(160, 64));
        return std::max({pixel.red, pixel.green, pixel.blue}) > 200;
    })) << "the player's own window shows the video";
    Shot("viewer-detached-player");

    // Closing the viewer ends the player.
    window.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ProcessGone(pid); }, 10000));
    fs::remove(FrameFileNameOf(captured->videoPath, captured->position));
}

TEST_F(ViewerPlaybackTest, ARealMediaFrameClosesThePlayerAndStartsBexmo) {
    const std::string log = media->bin.Join("peer.log");
    setenv("TOFRA_PEER_LOG", log.c_str(), 1);
    const std::string talk = media->videos.Join("jpg/talk.rm.0000700.jpg");
    fs::copy_file(media->Frame(100), talk);
    MainWindow& window = OpenOnFrames(7);
    ASSERT_TRUE(ShowFrame(media->Frame(100)));
    Click(CMD_PLAY);
    ASSERT_TRUE(WaitForShownVideo());
    const pid_t player = PidOf(window.Video().PlayerWindow());
    ASSERT_GT(player, 0);

    Click(CMD_PLAY);
    ASSERT_TRUE(ShowFrame(talk));
    Click(CMD_PLAY);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ProcessGone(player); }, 10000))
        << "the player is told to quit";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.Video().BexmoWindow() != 0 && !window.Video().HelperStarting(); },
        10000));
    EXPECT_TRUE(window.Video().CurrentHelperIsBexmo());
    EXPECT_EQ(window.Video().PlayerWindow(), 0u);
    EXPECT_TRUE(window.Video().Shown());
    const auto logged = [&] {
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    Type("space");
    EXPECT_TRUE(QTest::qWaitFor([&] { return logged().find("key 32") != std::string::npos; }))
        << "keys reach bexmo's input window";
    const std::string tail = media->videos.Join("talk.rm") + " 700 " +
                             QString::number(window.winId(), 16).toStdString() + " " +
                             QString::number(VideoArea()->winId(), 16).toStdString() + " 1";
    window.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return logged().find("ended") != std::string::npos; }))
        << logged();
    EXPECT_EQ(logged(), "start " + tail + "\nplaying " + media->videos.Join("talk.rm") +
                            " 7000\nkey 32\nrunstate 0\nended\n");
    unsetenv("TOFRA_PEER_LOG");
    fs::remove(talk);
}

TEST_F(ViewerPlaybackTest, ARealMediaFramePlaysThroughTheRealBexmo) {
    // A folder of programs with the real bexmo, and a RealMedia video whose
    // frame at 2 s sampling cut.
    TempFolder programs;
    std::error_code error;
    fs::create_symlink(Env("TOFRA_BIN_DIR") + "/bexmo", programs.Join("bexmo"), error);
    ASSERT_FALSE(error);
    m_context.exeDirectory = programs.Path() + "/";
    const std::string video = media->videos.Join("talk.rm");
    ASSERT_TRUE(MakeTestVideo("rv20", video, 6, "320x256", 25));
    ASSERT_TRUE(
        RunTool(QString::fromStdString(Env("TOFRA_BIN_DIR") + "/sampling"),
                {"--from", "2", "--every", "1", "--to", "2", QString::fromStdString(video)}));
    const std::string frame = FrameFileNameOf(video, 200);
    MainWindow& window = OpenOnFrames(7);
    ASSERT_TRUE(ShowFrame(frame));
    Click(CMD_PLAY);
    ASSERT_TRUE(WaitForShownVideo());
    EXPECT_TRUE(window.Video().CurrentHelperIsBexmo());
    const uint32_t bexmo = window.Video().BexmoWindow();
    ASSERT_NE(bexmo, 0u);
    const pid_t pid = PidOf(bexmo);
    ASSERT_GT(pid, 0);
    // Its image window lies in the video area.
    xcb_connection_t* c = m_connection->Raw();
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(
        c, xcb_query_tree(c, static_cast<uint32_t>(VideoArea()->winId())), nullptr);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(xcb_query_tree_children_length(tree), 1);
    std::free(tree);

    // Space typed in the viewer reaches bexmo and pauses it; the video area
    // then shows the picture of the position bexmo reports.
    Type("space");
    size_t reports = 0;
    auto since = std::chrono::steady_clock::now();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (m_times->positions.size() != reports) {
                reports = m_times->positions.size();
                since = std::chrono::steady_clock::now();
                return false;
            }
            return reports > 0 &&
                   std::chrono::steady_clock::now() - since > std::chrono::seconds(1);
        },
        15000));
    const uint32_t at = m_times->positions.back();
    EXPECT_GE(at, 200u);
    // The middle of the picture's top half, the 320×256 picture fitted into
    // the area by mpv.
    const QRect area(VideoArea()->mapToGlobal(QPoint(0, 0)), VideoArea()->size());
    const int shown = std::min(area.height(), area.width() * 256 / 320);
    const QPoint top(area.center().x(), area.top() + (area.height() - shown) / 2 + shown / 4);
    EXPECT_TRUE(Near(ScreenPixel(top), SecondColour(at), 40)) << "at " << at;
    Shot("viewer-bexmo");

    window.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ProcessGone(pid); }, 10000))
        << "bexmo ends with the viewer";
    fs::remove(frame);
    fs::remove(video);
}

TEST_F(ViewerPlaybackTest, DeleteInThePlayerMovesItToTheNextVideo) {
    // A second video beside the first, with frames of its own after the
    // first's in the list.
    const std::string other = media->videos.Join("other.mp4");
    ASSERT_TRUE(
        RunTool(QString::fromStdString(Env("TOFRA_SOURCE_DIR") + "/scripts/make-test-video"),
                {"h264", QString::fromStdString(other), "4", "320x256", "25"}));
    ASSERT_TRUE(
        RunTool(QString::fromStdString(Env("TOFRA_BIN_DIR") + "/sampling"),
                {"--from", "0", "--every", "1", "--to", "3", QString::fromStdString(other)}));
    MainWindow& window = OpenOnFrames(10);
    ASSERT_TRUE(ShowFrame(media->Frame(300)));
    Click(CMD_PLAY);
    ASSERT_TRUE(WaitForShownVideo());
    const pid_t player = PidOf(window.Video().PlayerWindow());
    ASSERT_GT(player, 0);

    // Delete reaches the player, which asks the viewer for the next video:
    // its first frame is shown and the same player opens that video there.
    m_times->positions.clear();
    Type("Delete");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window.Video().LastVideoPath() == other && window.Video().Shown(); }, 10000));
    EXPECT_EQ(List().currentImagePath, FrameFileNameOf(other, 0));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !m_times->positions.empty() && m_times->positions.back() < 100 &&
                   TimeLabel()->text().endsWith("/4.00");
        },
        10000))
        << TimeLabel()->text().toStdString();
    EXPECT_EQ(PidOf(window.Video().PlayerWindow()), player) << "the same player";

    window.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ProcessGone(player); }, 10000));
    fs::remove(other);
    for (int second = 0; second <= 3; ++second) fs::remove(FrameFileNameOf(other, second * 100));
}

}  // namespace
}  // namespace tofra
