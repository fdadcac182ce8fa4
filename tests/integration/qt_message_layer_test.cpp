// SPDX-License-Identifier: GPL-3.0-or-later
// The message layer inside a Qt program: Qt's own connection, the native
// event pump, never-mapped widgets and native child widgets as windows,
// against message_peer; and the start-up every Qt program shares.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QFontInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

#include "common/program_face.h"
#include "platform/process/process.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_connection.h"
#include "platform/x11/messages.h"
#include "platform/x11/window_text.h"
#include "platform/x11/windows.h"
#include "tests/integration/peer_messages.h"
#include "tests/support/harness.h"
#include "tests/support/qt_waiting.h"

namespace tofra::x11 {
namespace {

using namespace std::chrono_literals;

const char* const PROGRAM = "qt_message_layer_test";

struct ChildRun {
    int exitCode = -1;
    std::string output;
};

// Runs this test program alone in a prepared environment (a test may use a
// shell; the programs never do).
ChildRun RunSelf(const std::string& environment) {
    const std::string command =
        "env " + environment + " '" + ExeDirectory() + PROGRAM + "' --start-only 2>&1";
    ChildRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        run.output += buffer;
    }
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(QtStartTest, ReplacesForeignPlatformAndSetsTheCLocaleForNumbers) {
    // main() asked for "wayland"; only xcb and offscreen are honoured.
    EXPECT_EQ(QGuiApplication::platformName(), "xcb");
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C.UTF-8");
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_DontCreateNativeWidgetSiblings));
}

TEST(QtStartTest, MapsTheOldJapaneseFacesToIpaFonts) {
    const std::pair<QString, QString> rows[] = {
        {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic")},
        {QStringLiteral("ＭＳ 明朝"), QStringLiteral("IPAMincho")},
        {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")}};
    for (const auto& [oldFace, ipaFace] : rows) {
        SCOPED_TRACE(oldFace.toStdString());
        EXPECT_EQ(QFont::substitute(oldFace).compare(ipaFace, Qt::CaseInsensitive), 0);
        // What a window drawing in the old face really gets.
        EXPECT_EQ(QFontInfo(QFont(oldFace, 12)).family(), ipaFace);
    }
}

TEST(QtStartTest, WithoutDisplayEndsWithOneLineAndExitCodeOne) {
    const std::pair<ChildRun, const char*> rows[] = {
        {RunSelf("-u DISPLAY QT_QPA_PLATFORM=xcb"), nullptr},
        {RunSelf("-u DISPLAY -u QT_QPA_PLATFORM"), nullptr},
        {RunSelf("DISPLAY=:9999 QT_QPA_PLATFORM=wayland"), ":9999"}};
    for (const auto& [run, display] : rows) {
        SCOPED_TRACE(run.output);
        EXPECT_EQ(run.exitCode, EXIT_NO_DISPLAY);
        EXPECT_EQ(run.output, NoDisplayText(PROGRAM, display));
    }
}

TEST(QtStartTest, StandardButtonsSpeakJapanese) {
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    const std::pair<QMessageBox::StandardButton, QString> rows[] = {
        {QMessageBox::Yes, QStringLiteral("はい")},
        {QMessageBox::No, QStringLiteral("いいえ")},
        {QMessageBox::Cancel, QStringLiteral("キャンセル")}};
    for (const auto& [button, japanese] : rows) {
        SCOPED_TRACE(japanese.toStdString());
        ASSERT_NE(box.button(button), nullptr);
        EXPECT_TRUE(box.button(button)->text().contains(japanese))
            << box.button(button)->text().toStdString();
    }
}

TEST(QtStartTest, OffscreenNeedsNoDisplay) {
    const ChildRun run = RunSelf("-u DISPLAY QT_QPA_PLATFORM=offscreen");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.output.ends_with("\noffscreen\n") || run.output == "offscreen\n") << run.output;
}

class QtMessageLayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_connection = QtConnection();
        ASSERT_NE(m_connection, nullptr);
        m_dispatcher = std::make_unique<MessageDispatcher>(*m_connection);
        m_pump = std::make_unique<QtMessagePump>(*m_dispatcher);
        m_widget.setAttribute(Qt::WA_DontShowOnScreen);
        m_window = static_cast<WindowId>(m_widget.winId());
        Receive(m_window);
    }

    void Receive(WindowId window) {
        m_dispatcher->SetMessageHandler(
            window, [this](const Message& message) { m_inbox.push_back(message); });
    }

    template <typename Done>
    bool RunUntil(Done done) {
        return testing::RunQtUntil(done, 5000ms);
    }

    std::optional<Message> WaitFor(uint32_t number) {
        std::optional<Message> found;
        RunUntil([&] {
            found = testing::TakeMessage(m_inbox, number);
            return found.has_value();
        });
        return found;
    }

    WindowId StartPeer() {
        if (!StartProgram(ExeDirectory(), "message_peer", "echo " + testing::HexOf(m_window))) {
            ADD_FAILURE() << "message_peer did not start";
            return 0;
        }
        const std::optional<Message> ready = WaitFor(peer::READY);
        if (!ready) {
            ADD_FAILURE() << "message_peer did not announce itself";
            return 0;
        }
        return ready->wParam;
    }

    void QuitPeer(WindowId peerWindow) {
        bool destroyed = false;
        ASSERT_TRUE(m_dispatcher->WatchWindow(peerWindow, [&](WindowId) { destroyed = true; }));
        PostMessage(*m_connection, peerWindow, peer::QUIT, 0, 0);
        EXPECT_TRUE(RunUntil([&] { return destroyed; }));
    }

    QWidget m_widget;
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<MessageDispatcher> m_dispatcher;
    std::unique_ptr<QtMessagePump> m_pump;
    std::deque<Message> m_inbox;
    WindowId m_window = 0;
};

TEST_F(QtMessageLayerTest, NeverShownWidgetExchangesMessages) {
    const WindowId peerWindow = StartPeer();
    ASSERT_NE(peerWindow, 0u);
    EXPECT_FALSE(m_widget.isVisible());
    PostMessage(*m_connection, peerWindow, peer::PING, 0x80000000u | 1234u, 9000);
    const std::optional<Message> pong = WaitFor(peer::PONG);
    ASSERT_TRUE(pong.has_value());
    EXPECT_EQ(pong->window, m_window);
    EXPECT_EQ(pong->wParam, 0x80000000u | 1234u);
    EXPECT_EQ(pong->lParam, 9000u);
    QuitPeer(peerWindow);
}

TEST_F(QtMessageLayerTest, NativeChildCarriesItsTextToTheOtherProcess) {
    // The shape of the viewer's hidden path carrier: a native child widget.
    QWidget carrier(&m_widget);
    carrier.setAttribute(Qt::WA_NativeWindow);
    carrier.hide();
    const auto carrierWindow = static_cast<WindowId>(carrier.winId());
    std::string path = "/ビデオ/フォルダ";
    while (path.size() <= 300) {
        path += "/長い名前 with blanks";
    }
    path += "/a b.mpg";
    const WindowId peerWindow = StartPeer();
    ASSERT_NE(peerWindow, 0u);
    SetWindowText(*m_connection, carrierWindow, path);
    PostMessage(*m_connection, peerWindow, peer::COPY_TEXT, carrierWindow, 0);
    const std::optional<Message> copied = WaitFor(peer::TEXT_COPIED);
    ASSERT_TRUE(copied.has_value());
    EXPECT_EQ(copied->lParam, 0u);
    EXPECT_EQ(WindowText(*m_connection, peerWindow), path);
    QuitPeer(peerWindow);
}

TEST_F(QtMessageLayerTest, TitleQtSetsIsReadAsUtf8) {
    QWidget topLevel;
    topLevel.setAttribute(Qt::WA_DontShowOnScreen);
    const auto window = static_cast<WindowId>(topLevel.winId());
    topLevel.setWindowTitle(QStringLiteral("再生 – ビデオ"));
    QCoreApplication::processEvents();
    EXPECT_EQ(WindowText(*m_connection, window), "再生 – ビデオ");
}

TEST_F(QtMessageLayerTest, PostToMissingWindowLeavesQtWorking) {
    const WindowId peerWindow = StartPeer();
    ASSERT_NE(peerWindow, 0u);
    const WindowId goneWindow = CreateHiddenWindow(*m_connection, "TofraGone");
    DestroyWindow(*m_connection, goneWindow);
    for (int i = 0; i < 3; ++i) {
        PostMessage(*m_connection, goneWindow, peer::PING, 1, 2);
        PostMessage(*m_connection, 0x7ffffffu, peer::PING, 1, 2);
    }
    PostMessage(*m_connection, peerWindow, peer::PING, 5, 6);
    const std::optional<Message> pong = WaitFor(peer::PONG);
    ASSERT_TRUE(pong.has_value());
    EXPECT_EQ(pong->wParam, 5u);
    EXPECT_TRUE(m_connection->IsAlive());
    QuitPeer(peerWindow);
}

TEST_F(QtMessageLayerTest, WatchKeepsTheToolkitsOwnEvents) {
    // Watching a window of our own must not take Qt's event mask from it.
    QWidget shown;
    shown.resize(50, 40);
    const auto window = static_cast<WindowId>(shown.winId());
    int resized = 0;
    ASSERT_TRUE(m_dispatcher->WatchWindow(
        window, [](WindowId) {}, [&](WindowId, int, int) { ++resized; }));
    shown.show();
    ASSERT_TRUE(RunUntil([&] { return shown.isVisible() && shown.testAttribute(Qt::WA_Mapped); }));
    shown.resize(70, 60);
    EXPECT_TRUE(RunUntil([&] { return resized > 0 && shown.size() == QSize(70, 60); }));
}

TEST_F(QtMessageLayerTest, ContainerOnQtsConnectionReportsPointerEvents) {
    // The player's video container: a raw window on Qt's connection, whose
    // input Qt knows nothing about.
    const WindowId container =
        CreateContainerWindow(*m_connection, m_connection->Root(), 300, 200, 100, 100);
    ASSERT_NE(container, 0u);
    std::vector<PointerEvent> events;
    m_dispatcher->SetPointerHandler(container,
                                    [&](const PointerEvent& event) { events.push_back(event); });
    // Mapped before xdotool, another client, moves the pointer onto it.
    m_connection->Sync();
    ASSERT_EQ(std::system("xdotool mousemove 310 220 sleep 0.05 click 1 click 4"), 0);
    ASSERT_TRUE(RunUntil([&] { return events.size() >= 5; }));
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].kind, PointerEvent::Kind::Motion);
    EXPECT_EQ(events[0].x, 10);
    EXPECT_EQ(events[0].y, 20);
    EXPECT_EQ(events[1].kind, PointerEvent::Kind::Press);
    EXPECT_EQ(events[1].button, 1);
    EXPECT_EQ(events[3].kind, PointerEvent::Kind::Press);
    EXPECT_EQ(events[3].button, 4);
    DestroyWindow(*m_connection, container);
}

struct HostRow {
    const char* name;
    const char* mode;
    bool guestSurvives;
};

class QtHostTest : public QtMessageLayerTest, public ::testing::WithParamInterface<HostRow> {};

// The viewer's case: a Qt program whose native video area holds another
// program's container, and which dies.
TEST_P(QtHostTest, DyingHostKeepsOnlyKeptGuests) {
    ASSERT_TRUE(
        StartProgram(ExeDirectory(), PROGRAM,
                     std::string("--host ") + GetParam().mode + " " + testing::HexOf(m_window)));
    const std::optional<Message> ready = WaitFor(peer::READY);
    ASSERT_TRUE(ready.has_value());
    const WindowId videoArea = ready->wParam;
    const WindowId guest = CreateContainerWindow(*m_connection, m_connection->Root(), 0, 0, 20, 10);
    ASSERT_NE(guest, 0u);
    SetWindowText(*m_connection, guest, "guest");
    ASSERT_TRUE(ReparentWindow(*m_connection, guest, videoArea, 0, 0, 20, 10));
    // The host answers after it has handled the reparenting, and the server
    // handles its requests in order: whether to keep the guest is settled
    // before the host dies.
    PostMessage(*m_connection, videoArea, peer::PING, 0, 0);
    ASSERT_TRUE(WaitFor(peer::PONG).has_value());
    bool destroyed = false;
    ASSERT_TRUE(m_dispatcher->WatchWindow(videoArea, [&](WindowId) { destroyed = true; }));
    PostMessage(*m_connection, videoArea, peer::QUIT, 0, 0);
    ASSERT_TRUE(RunUntil([&] { return destroyed; }));
    const std::optional<std::string> text = WindowText(*m_connection, guest);
    EXPECT_EQ(text.has_value(), GetParam().guestSurvives);
    if (text) {
        EXPECT_EQ(*text, "guest");
        DestroyWindow(*m_connection, guest);
    }
}

INSTANTIATE_TEST_SUITE_P(Hosts, QtHostTest,
                         ::testing::Values(HostRow{"Keeping", "keep", true},
                                           HostRow{"NotKeeping", "plain", false}),
                         [](const ::testing::TestParamInfo<HostRow>& row) {
                             return std::string(row.param.name);
                         });

// This program started again as the dying host: a shown window with a
// native video area that answers PING and, on QUIT, ends at once as a crash
// would, leaving its windows to the server.
int RunHost(const std::string& mode, WindowId partner) {
    const auto application = StartQtApplication({}, PROGRAM);
    if (!application) {
        return 1;
    }
    const std::unique_ptr<Connection> connection = QtConnection();
    if (!connection) {
        return 1;
    }
    MessageDispatcher dispatcher(*connection);
    QtMessagePump pump(dispatcher);
    QWidget window;
    window.resize(100, 80);
    QWidget videoArea(&window);
    videoArea.setAttribute(Qt::WA_NativeWindow);
    videoArea.setGeometry(10, 10, 60, 40);
    window.show();
    const auto area = static_cast<WindowId>(videoArea.winId());
    if (mode == "keep" && !dispatcher.KeepGuestsOnExit(area)) {
        return 1;
    }
    dispatcher.SetMessageHandler(area, [&](const Message& message) {
        if (message.number == peer::PING) {
            PostMessage(*connection, partner, peer::PONG, message.wParam, message.lParam);
        } else if (message.number == peer::QUIT) {
            std::_Exit(0);
        }
    });
    PostMessage(*connection, partner, peer::READY, area, 0);
    return QApplication::exec();
}

}  // namespace
}  // namespace tofra::x11

int main(int argc, char** argv) {
    using namespace tofra;
    // "--host keep|plain PARTNER_HEX", as one argument like every tail.
    constexpr std::string_view hostPrefix = "--host ";
    if (argc == 2 && std::string_view(argv[1]).starts_with(hostPrefix)) {
        const std::optional<tofra::testing::PeerStart> start =
            tofra::testing::ParsePeerStart(std::string_view(argv[1]).substr(hostPrefix.size()));
        if (!start) {
            return 2;
        }
        return x11::RunHost(start->mode, start->partner);
    }
    if (argc == 2 && std::string(argv[1]) == "--start-only") {
        const auto application = StartQtApplication({}, x11::PROGRAM);
        if (!application) {
            return 1;
        }
        std::printf("%s\n", qPrintable(QGuiApplication::platformName()));
        return 0;
    }
    qputenv("QT_QPA_PLATFORM", "wayland");
    // A user locale other than "C" (the one every machine has), which Qt
    // applies to the process and which LC_NUMERIC must not keep.
    qputenv("LC_ALL", "C.UTF-8");
    const auto application = StartQtApplication({}, x11::PROGRAM);
    if (!application) {
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
