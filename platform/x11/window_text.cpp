// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing the two name properties.
#include "platform/x11/window_text.h"

#include <xcb/xcb.h>
#include <cstdlib>
#include <memory>

namespace tofra::x11 {
namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

enum class Read { Found, Absent, NoWindow };

// Reads a whole 8-bit property, chunk by chunk should the server cap one reply.
Read ReadProperty(xcb_connection_t* c, WindowId window, uint32_t property, uint32_t& type,
                  std::string& value) {
    constexpr uint32_t CHUNK_LONGS = 1u << 20;  // 4 MiB a reply
    value.clear();
    uint32_t offset = 0;
    for (;;) {
        xcb_generic_error_t* error = nullptr;
        std::unique_ptr<xcb_get_property_reply_t, FreeDeleter> reply(
            xcb_get_property_reply(c,
                                   xcb_get_property(c, 0, window, property,
                                                    XCB_GET_PROPERTY_TYPE_ANY, offset, CHUNK_LONGS),
                                   &error));
        if (error != nullptr) {
            std::free(error);
            return Read::NoWindow;
        }
        if (!reply || reply->type == XCB_ATOM_NONE) {
            return Read::Absent;
        }
        if (reply->format != 8) {
            return Read::Absent;
        }
        type = reply->type;
        const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
        value.append(data, static_cast<size_t>(xcb_get_property_value_length(reply.get())));
        if (reply->bytes_after == 0) {
            return Read::Found;
        }
        offset += CHUNK_LONGS;
    }
}

std::string Latin1ToUtf8(const std::string& latin1) {
    std::string utf8;
    utf8.reserve(latin1.size());
    for (const char ch : latin1) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x80) {
            utf8 += ch;
        } else {
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

}  // namespace

void SetWindowText(Connection& connection, WindowId window, std::string_view utf8) {
    xcb_connection_t* c = connection.Raw();
    const auto length = static_cast<uint32_t>(utf8.size());
    for (const uint32_t property : {connection.Atoms().netWmName, connection.Atoms().wmName}) {
        const xcb_void_cookie_t cookie =
            xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, window, property,
                                        connection.Atoms().utf8String, 8, length, utf8.data());
        xcb_discard_reply(c, cookie.sequence);
    }
    connection.Flush();
}

std::optional<std::string> WindowText(Connection& connection, WindowId window) {
    xcb_connection_t* c = connection.Raw();
    uint32_t type = 0;
    std::string value;
    switch (ReadProperty(c, window, connection.Atoms().netWmName, type, value)) {
        case Read::NoWindow:
            return std::nullopt;
        case Read::Found:
            return value;
        case Read::Absent:
            break;
    }
    switch (ReadProperty(c, window, connection.Atoms().wmName, type, value)) {
        case Read::NoWindow:
            return std::nullopt;
        case Read::Absent:
            return std::string();
        case Read::Found:
            break;
    }
    if (type == XCB_ATOM_STRING) {
        return Latin1ToUtf8(value);
    }
    return value;
}

}  // namespace tofra::x11
