// SPDX-License-Identifier: GPL-3.0-or-later
// Interpreting the viewer's command line.
#include "viewer/core/viewer_command_line.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "common/program_face.h"
#include "platform/process/process.h"
#include "viewer/core/viewer_settings.h"

namespace tofra {

namespace {

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Absolute and lexically normal, links left as they are: the suffix test is
// about the name the user gave ("pic.jpg" may be a link to a file without
// one), and a link to a device must not turn into the device's folder.
std::string AbsoluteAndNormal(std::string_view path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return std::string(path);
    std::string normal = absolute.lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return normal;
}

// The picture's folder: the path cut at its last "/", except that a picture
// directly in "/" keeps "/". A name without folder has none.
std::string FolderOfPicture(std::string_view picture) {
    const std::size_t slash = picture.rfind('/');
    if (slash == std::string_view::npos) return {};
    if (slash == 0) return "/";
    return std::string(picture.substr(0, slash));
}

}  // namespace

ViewerArguments ParseViewerArguments(int argc, const char* const* argv) {
    ViewerArguments arguments;
    if (std::optional<std::string> tail = CommandLineTail(argc, argv)) {
        arguments.tail = std::move(*tail);
        return arguments;
    }
    bool help = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!argument.starts_with("--")) continue;
        if (argument == "--help") {
            help = true;
        } else if (argument != "--version") {
            arguments.action = ViewerArguments::Action::BAD_OPTION;
            arguments.badOption = argument;
            return arguments;
        }
    }
    arguments.action = help ? ViewerArguments::Action::HELP : ViewerArguments::Action::VERSION;
    return arguments;
}

std::string HelpText(std::string_view settingsPath) {
    std::string text =
        "usage: tofra [FOLDER | PICTURE]\n"
        "Browse the JPEG frames of FOLDER (or of PICTURE's folder, showing PICTURE).\n"
        "  --help     show this text and exit\n"
        "  --version  show the version and exit\n"
        "\n"
        "In the window: the button ≫ opens the preview of the folder chosen in the tree.\n"
        "  Enter, Backspace        next, previous picture\n"
        "  Delete, Insert          first frame of the next, previous video\n"
        "  Space                   automatic page advance on or off\n"
        "  Page Down, Page Up      fast forward, fast rewind on or off\n"
        "  Home                    full screen (Home or Escape comes back)\n"
        "  Shift+Home              larger or smaller preview\n"
        "  F1                      about Tofra\n"
        "  Escape                  end\n"
        "Mouse over the picture: right next, left previous, middle page advance, wheel\n"
        "next or previous video.\n"
        "\n"
        "Settings: ";
    text +=
        settingsPath.empty() ? std::string_view("$XDG_CONFIG_HOME/tofra/Tofra.ini") : settingsPath;
    text += "\nMore: man tofra\n";
    return text;
}

std::string VersionText() { return ProgramVersionText("tofra"); }

bool IsPictureFileName(std::string_view path) {
    return EndsWith(path, ".jpg") || EndsWith(path, ".jpeg") || EndsWith(path, ".JPG") ||
           EndsWith(path, ".JPEG");
}

ViewerStart InterpretViewerCommandLine(std::string_view tail, uint32_t flags,
                                       std::string_view settingsFolder) {
    ViewerStart start;
    start.initialFolder.assign(settingsFolder);
    if (tail.empty()) return start;

    std::string_view path = tail;
    if (path.front() == '"') {
        path.remove_prefix(1);
        if (!path.empty() && path.back() == '"') path.remove_suffix(1);
    }
    if (path.empty()) return start;
    struct stat status {};
    if (stat(std::string(path).c_str(), &status) != 0) {
        start.problem = ShellQuotedName(path) + ": " + std::generic_category().message(errno);
        return start;
    }
    const std::string resolved = AbsoluteAndNormal(path);
    if (IsPictureFileName(resolved)) {
        start.startMode = (flags & FLAG_FULLSCREEN_ON_FILE) ? START_FULL_SCREEN : START_PREVIEW;
        start.currentImagePath = resolved;
        start.initialFolder = FolderOfPicture(resolved);
        start.currentFolder = start.initialFolder;
    } else {
        start.initialFolder = resolved;
    }
    return start;
}

}  // namespace tofra
