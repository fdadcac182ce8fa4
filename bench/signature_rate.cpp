// SPDX-License-Identifier: GPL-3.0-or-later
// Computes the similarity signature of every JPEG file in the folders or
// files named on the command line, as the similarity sort's first phase
// does, and prints how many it made per second (one thread).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "viewer/core/similarity.h"
#include "viewer/core/similarity_worker.h"

int main(int argc, char** argv) {
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        if (std::filesystem::is_directory(argv[i], error)) {
            for (const auto& entry : std::filesystem::directory_iterator(argv[i], error)) {
                if (entry.path().extension() == ".jpg") files.push_back(entry.path().string());
            }
        } else {
            files.emplace_back(argv[i]);
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: signature_rate FOLDER|FILE...\n");
        return 2;
    }
    std::vector<uint8_t> signature(tofra::SIGNATURE_SIZE);
    size_t usable = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& file : files) {
        if (tofra::PictureSignature(file, signature.data())) ++usable;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%zu pictures (%zu usable) in %.3f s: %.1f signatures per second\n", files.size(),
                usable, seconds, static_cast<double>(files.size()) / seconds);
    return usable == files.size() ? 0 : 1;
}
