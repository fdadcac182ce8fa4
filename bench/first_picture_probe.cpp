// SPDX-License-Identifier: GPL-3.0-or-later
// Times a video program from its start to a picture on screen, the same way
// for every program: it polls the X server for the program's mapped
// top-level windows (by _NET_WM_PID) and reads the pixel at the middle of the
// largest one off the screen. Then it steps through the video with keys and
// reads the process's peak resident memory after the start and after the
// steps. The video it is given must show, in its middle, STARTCOLOUR at the
// start position, BACKCOLOUR a few steps before it and FORWARDCOLOUR a few
// steps after it; any other colour than those and black before STARTCOLOUR
// counts as a wrong picture.
// usage: first_picture_probe STARTCOLOUR BACKCOLOUR FORWARDCOLOUR STEPS -- COMMAND...
//   colours as RRGGBB; STEPS: back-steps (BackSpace) are taken in batches of
//   STEPS until BACKCOLOUR shows, then forward steps (Return) until
//   FORWARDCOLOUR shows; 0 takes none.
// Prints one line: start=SECONDS wrong=COUNT hwm_start=KIB hwm_steps=KIB steps=SECONDS
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

std::optional<Rgb> ParseColour(const char* text) {
    unsigned value = 0;
    if (std::strlen(text) != 6 || std::sscanf(text, "%6x", &value) != 1) return std::nullopt;
    return Rgb{static_cast<int>(value >> 16), static_cast<int>((value >> 8) & 0xff),
               static_cast<int>(value & 0xff)};
}

// Encoded colours come back a little off.
bool Near(const Rgb& a, const Rgb& b) {
    constexpr int TOLERANCE = 48;
    return std::abs(a.r - b.r) <= TOLERANCE && std::abs(a.g - b.g) <= TOLERANCE &&
           std::abs(a.b - b.b) <= TOLERANCE;
}

pid_t Spawn(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

bool RunQuietly(const std::vector<std::string>& arguments) {
    const pid_t pid = Spawn(arguments);
    if (pid < 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

long PeakResidentKib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

class Screen {
  public:
    Screen() {
        m_conn = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_conn)) return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root;
        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            m_conn, xcb_intern_atom(m_conn, 0, sizeof name - 1, name), nullptr);
        if (atom) m_pidAtom = atom->atom;
        free(atom);
    }
    ~Screen() { xcb_disconnect(m_conn); }
    bool Ok() const { return m_pidAtom != 0; }

    struct Window {
        uint32_t id = 0;
        int x = 0, y = 0, width = 0, height = 0;
    };

    // The largest mapped top-level window of the process.
    std::optional<Window> WindowOf(pid_t pid) {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(m_conn, xcb_query_tree(m_conn, m_root), nullptr);
        if (!tree) return std::nullopt;
        std::optional<Window> best;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        const int count = xcb_query_tree_children_length(tree);
        for (int i = 0; i < count; ++i) {
            const xcb_window_t window = children[i];
            // A window manager's frame holds the client: look one level down too.
            for (const xcb_window_t candidate : WithChildren(window)) {
                if (!OwnedBy(candidate, pid) || !Viewable(candidate)) continue;
                xcb_get_geometry_reply_t* geometry =
                    xcb_get_geometry_reply(m_conn, xcb_get_geometry(m_conn, candidate), nullptr);
                if (!geometry) continue;
                xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
                    m_conn, xcb_translate_coordinates(m_conn, candidate, m_root, 0, 0), nullptr);
                if (at &&
                    (!best || geometry->width * geometry->height > best->width * best->height)) {
                    best =
                        Window{candidate, at->dst_x, at->dst_y, geometry->width, geometry->height};
                }
                free(at);
                free(geometry);
            }
        }
        free(tree);
        return best;
    }

    // What the screen shows at a point.
    std::optional<Rgb> PixelAt(int x, int y) {
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            m_conn,
            xcb_get_image(m_conn, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, static_cast<int16_t>(x),
                          static_cast<int16_t>(y), 1, 1, 0xffffffff),
            nullptr);
        std::optional<Rgb> rgb;
        if (image && xcb_get_image_data_length(image) >= 4) {
            const uint8_t* data = xcb_get_image_data(image);
            rgb = Rgb{data[2], data[1], data[0]};
        }
        free(image);
        return rgb;
    }

  private:
    std::vector<xcb_window_t> WithChildren(xcb_window_t window) {
        std::vector<xcb_window_t> windows{window};
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(m_conn, xcb_query_tree(m_conn, window), nullptr);
        if (!tree) return windows;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        windows.insert(windows.end(), children, children + xcb_query_tree_children_length(tree));
        free(tree);
        return windows;
    }

    bool OwnedBy(xcb_window_t window, pid_t pid) {
        xcb_get_property_reply_t* property = xcb_get_property_reply(
            m_conn, xcb_get_property(m_conn, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1),
            nullptr);
        const bool owned = property && xcb_get_property_value_length(property) == 4 &&
                           *static_cast<const uint32_t*>(xcb_get_property_value(property)) ==
                               static_cast<uint32_t>(pid);
        free(property);
        return owned;
    }

    bool Viewable(xcb_window_t window) {
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            m_conn, xcb_get_window_attributes(m_conn, window), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attributes);
        return viewable;
    }

    xcb_connection_t* m_conn = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7 || std::strcmp(argv[5], "--") != 0) {
        std::fputs(
            "usage: first_picture_probe STARTCOLOUR BACKCOLOUR FORWARDCOLOUR STEPS -- "
            "COMMAND...\n",
            stderr);
        return 2;
    }
    const std::optional<Rgb> startColour = ParseColour(argv[1]);
    const std::optional<Rgb> backColour = ParseColour(argv[2]);
    const std::optional<Rgb> forwardColour = ParseColour(argv[3]);
    const int steps = std::atoi(argv[4]);
    if (!startColour || !backColour || !forwardColour || steps < 0) {
        std::fputs("first_picture_probe: bad colour or step count\n", stderr);
        return 2;
    }
    Screen screen;
    if (!screen.Ok()) {
        std::fputs("first_picture_probe: no X display\n", stderr);
        return 1;
    }
    const std::vector<std::string> command(argv + 6, argv + argc);
    const Clock::time_point started = Clock::now();
    const pid_t pid = Spawn(command);
    if (pid < 0) {
        std::fprintf(stderr, "first_picture_probe: cannot start %s\n", argv[6]);
        return 1;
    }
    constexpr auto LIMIT = std::chrono::seconds(30);
    std::optional<Screen::Window> window;
    int wrong = 0;
    // Polls until the middle of the program's window shows `colour`; counts
    // the polls that showed anything but black or `colour` while waiting.
    auto waitFor = [&](const Rgb& colour, bool countWrong, std::chrono::seconds within) {
        const Clock::time_point limit = Clock::now() + within;
        while (Clock::now() < limit) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
            window = screen.WindowOf(pid);
            if (window) {
                const std::optional<Rgb> pixel =
                    screen.PixelAt(window->x + window->width / 2, window->y + window->height / 2);
                if (pixel && Near(*pixel, colour)) return true;
                if (countWrong && pixel && !Near(*pixel, Rgb{0, 0, 0})) ++wrong;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    };
    const bool shown = waitFor(*startColour, true, LIMIT);
    const double startSeconds = std::chrono::duration<double>(Clock::now() - started).count();
    const long hwmStart = PeakResidentKib(pid);
    bool stepped = shown;
    double stepSeconds = 0;
    if (shown && steps > 0) {
        const std::string id = std::to_string(window->id);
        const std::string x = std::to_string(window->x + window->width / 2);
        const std::string y = std::to_string(window->y + window->height / 2);
        const Clock::time_point stepping = Clock::now();
        // The pointer over the window, which takes the keys there without a
        // window manager.
        stepped = RunQuietly({"xdotool", "mousemove", "--sync", x, y}) &&
                  RunQuietly({"xdotool", "windowfocus", "--sync", id});
        // Batches of keys until the colour shows: a program that plays on
        // from the start has moved on by the time the keys come.
        auto stepUntil = [&](const char* key, const Rgb& colour) {
            for (int batch = 0; batch < 20; ++batch) {
                std::vector<std::string> keys{"xdotool", "key", "--delay", "30"};
                for (int i = 0; i < steps; ++i) keys.emplace_back(key);
                if (!RunQuietly(keys)) return false;
                if (waitFor(colour, false, std::chrono::seconds(5))) return true;
            }
            return false;
        };
        stepped =
            stepped && stepUntil("BackSpace", *backColour) && stepUntil("Return", *forwardColour);
        stepSeconds = std::chrono::duration<double>(Clock::now() - stepping).count();
    }
    const long hwmSteps = PeakResidentKib(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (!shown) {
        std::fputs("first_picture_probe: the start picture never showed\n", stderr);
        return 1;
    }
    if (!stepped) {
        std::fputs("first_picture_probe: the steps did not arrive\n", stderr);
        return 1;
    }
    std::printf("start=%.3f wrong=%d hwm_start=%ld hwm_steps=%ld steps=%.3f\n", startSeconds, wrong,
                hwmStart, hwmSteps, stepSeconds);
    return 0;
}
