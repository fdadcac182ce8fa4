// SPDX-License-Identifier: GPL-3.0-or-later
// One operation per process, for timing against command-line peers:
//   frame PATH WIDTH HEIGHT   write a benchmark frame
//   folder DIR COUNT          fill DIR with COUNT empty frame files
//   decode PATH MODE          LoadDisplayPicture once
//   grey PATH DENOMINATOR     LoadGreyPicture once
//   scan DIR                  ScanFolder once, prints the count
//   none                      nothing: the start-up that the timings take off
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "bench/bench_frames.h"
#include "viewer/core/image_list.h"
#include "viewer/jpeg/jpeg_loader.h"

namespace {

int Number(const char* text) {
    int value = 0;
    const std::string_view view(text);
    std::from_chars(view.data(), view.data() + view.size(), value);
    return value;
}

int Usage() {
    std::fputs(
        "usage: viewer_bench_tool frame PATH W H | folder DIR N | decode PATH MODE | "
        "grey PATH DENOMINATOR | scan DIR | none\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "none") return 0;
    if (argc < 3) return Usage();
    const std::string_view command(argv[1]);
    const std::string path(argv[2]);
    if (command == "frame" && argc == 5) {
        return tofra::bench::WriteBenchFrame(path, Number(argv[3]), Number(argv[4])) ? 0 : 1;
    }
    if (command == "folder" && argc == 4) {
        std::filesystem::create_directories(path);
        const int count = Number(argv[3]);
        for (int i = 0; i < count; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "clip%d.avi.%07d.jpg", i % 7, (i * 7919) % 9999999);
            std::ofstream(path + "/" + name).put('x');
        }
        return 0;
    }
    if (command == "decode" && argc == 4) {
        int width = 0;
        int height = 0;
        return tofra::LoadDisplayPicture(path, width, height, Number(argv[3])) ? 0 : 1;
    }
    if (command == "grey" && argc == 4) {
        int width = 0;
        int height = 0;
        return tofra::LoadGreyPicture(path, width, height, Number(argv[3])) ? 0 : 1;
    }
    if (command == "scan" && argc == 3) {
        tofra::ImageList list;
        list.ScanFolder(path);
        std::printf("%d\n", list.Count());
        return 0;
    }
    return Usage();
}
