// SPDX-License-Identifier: GPL-3.0-or-later
// The standard answers of the Tofra programs.
#include "common/program_face.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace tofra {

namespace {

// Characters a shell never reads as syntax anywhere in a word.
bool IsShellSafe(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::strchr("%+,-./:@_=", c) != nullptr;
}

// The length of the valid UTF-8 character at the front of `text` that is not
// a C1 control, or 0.
size_t PrintableMultiByte(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    size_t length = 0;
    uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0u) != 0x80u) return 0;
        code = (code << 6) | (next & 0x3Fu);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    const bool c1Control = code >= 0x80 && code <= 0x9F;
    if (overlong || surrogate || c1Control || code > 0x10FFFF) return 0;
    return length;
}

// `c` as an escape inside $'...': "\\n" for the common ones, else three octal
// digits; `out` has room for 8 characters.
void AppendEscape(char* out, unsigned char c) {
    const char* named = nullptr;
    switch (c) {
        case '\a':
            named = "\\a";
            break;
        case '\b':
            named = "\\b";
            break;
        case '\f':
            named = "\\f";
            break;
        case '\n':
            named = "\\n";
            break;
        case '\r':
            named = "\\r";
            break;
        case '\t':
            named = "\\t";
            break;
        case '\v':
            named = "\\v";
            break;
        default:
            break;
    }
    if (named != nullptr) {
        std::snprintf(out, 8, "%s", named);
    } else {
        std::snprintf(out, 8, "\\%03o", static_cast<unsigned>(c));
    }
}

}  // namespace

std::string ProgramVersionText(std::string_view program) {
    std::string text(program);
    text += " (Tofra) " TOFRA_VERSION "\n";
    text +=
        "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
        "This is free software: you are free to change and redistribute it.\n"
        "There is NO WARRANTY, to the extent permitted by law.\n";
    return text;
}

std::string UnknownOptionText(std::string_view program, std::string_view option) {
    std::string text(program);
    text += ": unknown option ";
    text += ShellQuotedName(option);
    text += "\nTry '";
    text += program;
    text += " --help' for more information.\n";
    return text;
}

std::string NoDisplayText(std::string_view program, const char* display) {
    std::string text(program);
    if (display == nullptr || *display == '\0') {
        text += ": no X display (DISPLAY is not set)\n";
    } else {
        text += ": cannot open the X display \"";
        text += display;
        text += "\"\n";
    }
    return text;
}

std::optional<int> AnswerStandardOptions(std::string_view program, int argc,
                                         const char* const* argv, std::string_view usage) {
    bool optionLine = false;
    bool help = false;
    bool version = false;
    const char* unknown = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--", 2) != 0) continue;
        optionLine = true;
        if (std::strcmp(argv[i], "--help") == 0) {
            help = true;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            version = true;
        } else if (unknown == nullptr) {
            unknown = argv[i];
        }
    }
    if (!optionLine) return std::nullopt;
    if (unknown != nullptr) {
        std::fputs(UnknownOptionText(program, unknown).c_str(), stderr);
        return EXIT_USAGE;
    }
    if (help) {
        std::fwrite(usage.data(), 1, usage.size(), stdout);
        return 0;
    }
    if (version) {
        std::fputs(ProgramVersionText(program).c_str(), stdout);
        return 0;
    }
    // Only arguments such as "--": an option line with nothing asked.
    std::fputs(UnknownOptionText(program, "--").c_str(), stderr);
    return EXIT_USAGE;
}

namespace {

// The quoting itself, for any sink that takes characters and runs of them.
template <typename Sink>
void QuoteInto(std::string_view name, Sink&& put) {
    if (name.empty()) {
        put("''");
        return;
    }
    bool plain = true;
    for (size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c >= 0x80) {
            const size_t length = PrintableMultiByte(name.substr(i));
            plain = plain && length != 0;
            i += length == 0 ? 1 : length;
            continue;
        }
        plain = plain && IsShellSafe(c);
        ++i;
    }
    if (plain) {
        put(name);
        return;
    }
    bool quoted = false;  // inside a '...' run
    for (size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        const size_t length = c >= 0x80 ? PrintableMultiByte(name.substr(i)) : 1;
        if (length == 0 || c < 0x20 || c == 0x7F) {
            if (quoted) put("'");
            quoted = false;
            char escape[8];
            AppendEscape(escape, c);
            put("$'");
            put(std::string_view(escape));
            put("'");
            ++i;
            continue;
        }
        if (c == '\'') {
            if (quoted) put("'");
            quoted = false;
            put("\\'");
            ++i;
            continue;
        }
        if (!quoted) put("'");
        quoted = true;
        put(name.substr(i, length));
        i += length;
    }
    if (quoted) put("'");
}

}  // namespace

std::string ShellQuotedName(std::string_view name) {
    std::string out;
    QuoteInto(name, [&out](std::string_view piece) { out.append(piece); });
    return out;
}

void PrintShellQuotedName(std::FILE* out, std::string_view name) {
    QuoteInto(name,
              [out](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), out); });
}

}  // namespace tofra
