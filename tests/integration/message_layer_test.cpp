// SPDX-License-Identifier: GPL-3.0-or-later
// Messages, window texts, watches and guests crossing between this process
// and message_peer on a real X server, both sides on raw xcb connections.
#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>

#include "platform/process/process.h"
#include "platform/x11/connection.h"
#include "platform/x11/event_loop.h"
#include "platform/x11/message_dispatcher.h"
#include "platform/x11/messages.h"
#include "platform/x11/window_text.h"
#include "platform/x11/windows.h"
#include "tests/integration/peer_messages.h"
#include "tests/support/harness.h"

namespace tofra::x11 {
namespace {

using namespace std::chrono_literals;
using testing::HexOf;

class MessageLayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_connection = Connection::Open();
        ASSERT_NE(m_connection, nullptr) << "no X display";
        m_dispatcher = std::make_unique<MessageDispatcher>(*m_connection);
        m_loop = std::make_unique<EventLoop>(*m_connection, *m_dispatcher);
        m_window = NewWindow();
    }

    // A never-mapped window of ours whose messages land in the inbox.
    WindowId NewWindow() {
        const WindowId window = CreateHiddenWindow(*m_connection, "TofraTest");
        EXPECT_NE(window, 0u);
        m_dispatcher->SetMessageHandler(window, [this](const Message& message) {
            m_inbox.push_back(message);
            m_loop->Quit();
        });
        return window;
    }

    // Runs the loop until `done` holds or the time is up.
    template <typename Done>
    bool RunUntil(Done done) {
        return testing::RunLoopUntil(*m_loop, done, 5000ms);
    }

    std::optional<Message> WaitFor(uint32_t number) {
        std::optional<Message> found;
        RunUntil([&] {
            found = testing::TakeMessage(m_inbox, number);
            return found.has_value();
        });
        return found;
    }

    // Starts the peer beside this test and returns its window (0 on failure).
    WindowId StartPeer(const std::string& mode, WindowId partner) {
        if (!StartProgram(ExeDirectory(), "message_peer", mode + " " + HexOf(partner))) {
            ADD_FAILURE() << "message_peer did not start";
            return 0;
        }
        const std::optional<Message> ready = WaitFor(peer::READY);
        if (!ready) {
            ADD_FAILURE() << "message_peer did not announce itself";
            return 0;
        }
        EXPECT_EQ(ready->window, partner);
        return ready->wParam;
    }

    // Watches `window` and waits until it is destroyed.
    bool WaitForDestruction(WindowId window) {
        bool destroyed = false;
        if (!m_dispatcher->WatchWindow(window, [&](WindowId gone) {
                destroyed = gone == window;
                m_loop->Quit();
            })) {
            return true;  // already gone
        }
        const bool result = RunUntil([&] { return destroyed; });
        m_dispatcher->UnwatchWindow(window);
        return result;
    }

    // A window id that no client owns any more.
    WindowId VanishedWindow() {
        const WindowId window = CreateHiddenWindow(*m_connection, "TofraGone");
        DestroyWindow(*m_connection, window);
        return window;
    }

    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<MessageDispatcher> m_dispatcher;
    std::unique_ptr<EventLoop> m_loop;
    std::deque<Message> m_inbox;
    WindowId m_window = 0;
};

TEST_F(MessageLayerTest, MessagesCrossWithAllTheirBitsAndInOrder) {
    const WindowId peerWindow = StartPeer("echo", m_window);
    ASSERT_NE(peerWindow, 0u);
    const std::pair<uint32_t, uint32_t> rows[] = {
        {0, 0}, {7, 0xFFFFFFFFu}, {0x80000000u | 1234u, 9000}, {0x1a2b3c4du, 1}};
    for (const auto& [w, l] : rows) {
        SCOPED_TRACE(::testing::Message() << w << ", " << l);
        PostMessage(*m_connection, peerWindow, peer::PING, w, l);
        const std::optional<Message> pong = WaitFor(peer::PONG);
        ASSERT_TRUE(pong.has_value());
        EXPECT_EQ(pong->window, m_window);
        EXPECT_EQ(pong->wParam, w);
        EXPECT_EQ(pong->lParam, l);
    }
    for (uint32_t i = 0; i < 50; ++i) {
        PostMessage(*m_connection, peerWindow, peer::PING, i, 0);
    }
    for (uint32_t i = 0; i < 50; ++i) {
        const std::optional<Message> pong = WaitFor(peer::PONG);
        ASSERT_TRUE(pong.has_value());
        EXPECT_EQ(pong->wParam, i);
    }
    PostMessage(*m_connection, peerWindow, peer::QUIT, 0, 0);
    EXPECT_TRUE(WaitForDestruction(peerWindow));
}

struct TextRow {
    const char* name;
    std::string text;
};

std::string LongJapanesePath() {
    std::string path = "/home/ユーザー/ビデオ";
    while (path.size() <= 600) {
        path += "/とても長い名前のフォルダ with blanks";
    }
    return path + "/動画 1.mpg";
}

class WindowTextTest : public MessageLayerTest, public ::testing::WithParamInterface<TextRow> {};

TEST_P(WindowTextTest, CrossesWhole) {
    const std::string& text = GetParam().text;
    const WindowId peerWindow = StartPeer("echo", m_window);
    ASSERT_NE(peerWindow, 0u);
    // Set, then post at once: the server keeps our order.
    SetWindowText(*m_connection, m_window, text);
    PostMessage(*m_connection, peerWindow, peer::COPY_TEXT, m_window, 0);
    const std::optional<Message> copied = WaitFor(peer::TEXT_COPIED);
    ASSERT_TRUE(copied.has_value());
    EXPECT_EQ(copied->lParam, 0u);
    EXPECT_EQ(WindowText(*m_connection, peerWindow), text);
    PostMessage(*m_connection, peerWindow, peer::QUIT, 0, 0);
    EXPECT_TRUE(WaitForDestruction(peerWindow));
}

INSTANTIATE_TEST_SUITE_P(Texts, WindowTextTest,
                         ::testing::Values(TextRow{"Ascii", "/videos/a.avi"},
                                           TextRow{"Blanks", "/my videos/a b.mpg"},
                                           TextRow{"CancelMark", " "}, TextRow{"Empty", ""},
                                           TextRow{"LongJapanese", LongJapanesePath()}),
                         [](const ::testing::TestParamInfo<TextRow>& row) {
                             return std::string(row.param.name);
                         });

TEST_F(MessageLayerTest, LongJapaneseTextIsLongerThanTheOldLimit) {
    EXPECT_GT(LongJapanesePath().size(), 260u);
}

TEST_F(MessageLayerTest, ReadingAMissingWindowTellsSo) {
    const WindowId gone = VanishedWindow();
    EXPECT_EQ(WindowText(*m_connection, gone), std::nullopt);
    const WindowId peerWindow = StartPeer("echo", m_window);
    ASSERT_NE(peerWindow, 0u);
    PostMessage(*m_connection, peerWindow, peer::COPY_TEXT, gone, 0);
    const std::optional<Message> copied = WaitFor(peer::TEXT_COPIED);
    ASSERT_TRUE(copied.has_value());
    EXPECT_EQ(copied->lParam, 1u);
    PostMessage(*m_connection, peerWindow, peer::QUIT, 0, 0);
}

TEST_F(MessageLayerTest, PostsToMissingWindowsLeaveBothSendersWorking) {
    const WindowId peerWindow = StartPeer("echo", m_window);
    ASSERT_NE(peerWindow, 0u);
    const WindowId missing[] = {VanishedWindow(), 0x7ffffffu, 0};
    for (const WindowId window : missing) {
        SCOPED_TRACE(HexOf(window));
        PostMessage(*m_connection, window, peer::PING, 1, 2);
        PostMessage(*m_connection, peerWindow, peer::POST_TO, window, 0);
        ASSERT_TRUE(WaitFor(peer::POSTED).has_value());
        PostMessage(*m_connection, peerWindow, peer::PING, 3, 4);
        const std::optional<Message> pong = WaitFor(peer::PONG);
        ASSERT_TRUE(pong.has_value());
        EXPECT_EQ(pong->wParam, 3u);
    }
    EXPECT_TRUE(m_connection->IsAlive());
    PostMessage(*m_connection, peerWindow, peer::QUIT, 0, 0);
    EXPECT_TRUE(WaitForDestruction(peerWindow));
}

TEST_F(MessageLayerTest, WatchingAMissingWindowFails) {
    EXPECT_FALSE(m_dispatcher->WatchWindow(VanishedWindow(), [](WindowId) {}));
}

TEST_F(MessageLayerTest, PeerEndsWhenItsPartnerIsDestroyed) {
    const WindowId partner = NewWindow();
    const WindowId peerWindow = StartPeer("echo", partner);
    ASSERT_NE(peerWindow, 0u);
    bool destroyed = false;
    ASSERT_TRUE(m_dispatcher->WatchWindow(peerWindow, [&](WindowId) {
        destroyed = true;
        m_loop->Quit();
    }));
    DestroyWindow(*m_connection, partner);
    EXPECT_TRUE(RunUntil([&] { return destroyed; }));
}

TEST_F(MessageLayerTest, WatchReportsSizeChanges) {
    const WindowId peerWindow = StartPeer("host", m_window);
    ASSERT_NE(peerWindow, 0u);
    std::vector<std::pair<int, int>> sizes;
    ASSERT_TRUE(m_dispatcher->WatchWindow(
        peerWindow, [](WindowId) {},
        [&](WindowId window, int width, int height) {
            EXPECT_EQ(window, peerWindow);
            sizes.emplace_back(width, height);
            m_loop->Quit();
        }));
    PostMessage(*m_connection, peerWindow, peer::RESIZE, 40, 30);
    ASSERT_TRUE(RunUntil([&] { return !sizes.empty(); }));
    PostMessage(*m_connection, peerWindow, peer::RESIZE, 41, 30);
    ASSERT_TRUE(RunUntil([&] { return sizes.size() == 2; }));
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{40, 30}, {41, 30}}));
    PostMessage(*m_connection, peerWindow, peer::QUIT, 0, 0);
}

struct GuestRow {
    const char* name;
    const char* hostMode;
    bool guestSurvives;
};

class GuestTest : public MessageLayerTest, public ::testing::WithParamInterface<GuestRow> {};

// We play the helper whose video window is embedded; the peer plays the
// viewer's video area and dies.
TEST_P(GuestTest, HostDeathKeepsOnlyKeptGuests) {
    const WindowId host = StartPeer(GetParam().hostMode, m_window);
    ASSERT_NE(host, 0u);
    const WindowId guest = CreateHiddenWindow(*m_connection, "TofraGuest");
    SetWindowText(*m_connection, guest, "guest");
    ASSERT_TRUE(ReparentWindow(*m_connection, guest, host, 0, 0, 20, 10));
    // The host's answer follows its handling of the reparenting, so it has
    // decided whether to keep the guest before it is told to quit.
    PostMessage(*m_connection, host, peer::PING, 0, 0);
    ASSERT_TRUE(WaitFor(peer::PONG).has_value());
    PostMessage(*m_connection, host, peer::QUIT, 0, 0);
    ASSERT_TRUE(WaitForDestruction(host));
    const std::optional<std::string> text = WindowText(*m_connection, guest);
    EXPECT_EQ(text.has_value(), GetParam().guestSurvives);
    if (text) {
        EXPECT_EQ(*text, "guest");
        // Back on the root, it can be embedded again.
        EXPECT_TRUE(ReparentWindow(*m_connection, guest, m_connection->Root(), 0, 0, 20, 10));
    }
}

INSTANTIATE_TEST_SUITE_P(Hosts, GuestTest,
                         ::testing::Values(GuestRow{"Keeping", "keeping-host", true},
                                           GuestRow{"NotKeeping", "host", false}),
                         [](const ::testing::TestParamInfo<GuestRow>& row) {
                             return std::string(row.param.name);
                         });

TEST_F(MessageLayerTest, ContainerReportsButtonsAndMotionWithHeldState) {
    const WindowId container =
        CreateContainerWindow(*m_connection, m_connection->Root(), 50, 20, 200, 100);
    ASSERT_NE(container, 0u);
    std::vector<PointerEvent> events;
    m_dispatcher->SetPointerHandler(container, [&](const PointerEvent& event) {
        events.push_back(event);
        m_loop->Quit();
    });
    // xdotool is another client: the server must have mapped the container
    // before it handles the first fake motion, or that motion is lost.
    m_connection->Sync();
    // Real input through the server's test extension.
    const std::string command =
        "xdotool mousemove 60 30 sleep 0.05 mousedown 1 mousemove 80 32 mouseup 1 "
        "click 3 click 5 mousedown 1 mousedown 3 mouseup 3 mouseup 1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    using Kind = PointerEvent::Kind;
    struct Expected {
        Kind kind;
        int button;
        uint32_t held;
    };
    const std::vector<Expected> expected = {
        {Kind::Motion, 0, 0},
        {Kind::Press, 1, POINTER_LEFT},
        {Kind::Motion, 0, POINTER_LEFT},
        {Kind::Release, 1, 0},
        {Kind::Press, 3, POINTER_RIGHT},
        {Kind::Release, 3, 0},
        {Kind::Press, 5, 0},
        {Kind::Release, 5, 0},
        {Kind::Press, 1, POINTER_LEFT},
        {Kind::Press, 3, POINTER_LEFT | POINTER_RIGHT},
        {Kind::Release, 3, POINTER_LEFT},
        {Kind::Release, 1, 0},
    };
    ASSERT_TRUE(RunUntil([&] { return events.size() >= expected.size(); }));
    ASSERT_EQ(events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].window, container);
        EXPECT_EQ(events[i].kind, expected[i].kind);
        EXPECT_EQ(events[i].button, expected[i].button);
        EXPECT_EQ(events[i].held, expected[i].held);
    }
    EXPECT_EQ(events[0].x, 10);
    EXPECT_EQ(events[0].y, 10);
    EXPECT_EQ(events[0].rootX, 60);
    EXPECT_EQ(events[0].rootY, 30);
    EXPECT_EQ(events[2].x, 30);
    EXPECT_EQ(events[2].y, 12);
    EXPECT_EQ(events[2].rootX, 80);
    EXPECT_EQ(events[2].rootY, 32);
}

TEST_F(MessageLayerTest, ContainerInMissingParentFails) {
    EXPECT_EQ(CreateContainerWindow(*m_connection, VanishedWindow(), 0, 0, 10, 10), 0u);
}

TEST_F(MessageLayerTest, ReparentIntoMissingWindowFails) {
    const WindowId guest = CreateHiddenWindow(*m_connection, "TofraGuest");
    EXPECT_FALSE(ReparentWindow(*m_connection, guest, VanishedWindow(), 0, 0, 5, 5));
    EXPECT_TRUE(m_connection->IsAlive());
}

}  // namespace
}  // namespace tofra::x11
