// SPDX-License-Identifier: GPL-3.0-or-later
// The video extension rule and the listing of a folder's videos.
#include "common/video_files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "sampling/tests/test_videos.h"

namespace tofra {
namespace {

using namespace tofra::testing;

TEST(VideoFilesTest, ExtensionRule) {
    struct Row {
        const char* name;
        bool video;
    };
    const Row rows[] = {
        {"a.avi", true},      {"b.AVI", true},           {"x.rm", true},
        {"x.rmvb", true},     {"talk.ram", true},        {"m.mpeg", true},
        {"m.mpg", true},      {"movie.mpe", false},      {"c.m1v", true},
        {"w.wmv", true},      {"w.wma", true},           {"s.asf", true},
        {"h.mp4", true},      {"h.MKV", true},           {"q.mov", true},
        {"q.qt", true},       {"w.webm", true},          {"o.ogv", true},
        {"t.ts", true},       {"t.m2ts", true},          {"t.mts", true},
        {"f.flv", true},      {"p.3gp", true},           {"d.vob", true},
        {"r.m2v", true},      {"x.divx", true},          {"v.m4v", true},
        {"a.avi2", true},     {"notes.txt", false},      {"noextension", false},
        {"frame.jpg", false}, {"dir.avi/readme", false}, {"/videos/a b.mpg", true},
        {"trailing.", false}, {"a.mp3", false},          {"a.ogg", false},
        {"t.TS", true},       {"table.tsv", false},      {"h.mp4x", false},
        {"q.qtx", false},     {"w.webmx", false},        {"x.m2vb", false},
        {"a.wmv3", true},     {"m.mpeg4", true},         {"x.rmx", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsVideoFileName(row.name), row.video);
    }
}

TEST(VideoFilesTest, RealMediaIsAnExtensionBeginningWithR) {
    struct Row {
        const char* name;
        bool realMedia;
    };
    const Row rows[] = {
        {"x.rm", true},   {"x.RM", true},      {"talk.ram", true}, {"x.rmvb", true},
        {"a.avi", false}, {"w.webm", false},   {"o.ogm", false},   {"rm", false},
        {"r.d/x", false}, {"/v/a.b.rm", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsRealMediaFileName(row.name), row.realMedia);
    }
}

TEST(VideoFilesTest, FolderListsItsVideosByName) {
    TempFolder folder;
    for (const char* name : {"b.AVI", "a.wmv", "x.rm", "movie.mpe", "notes.txt"}) {
        std::ofstream(fs::path(folder.Path()) / name) << "x";
    }
    fs::create_directory(fs::path(folder.Path()) / "d.avi");
    fs::create_directory(fs::path(folder.Path()) / "sub");
    std::ofstream(fs::path(folder.Path()) / "sub" / "inner.avi") << "x";
    fs::create_symlink(fs::path(folder.Path()) / "a.wmv", fs::path(folder.Path()) / "link.mpg");
    const std::string base = folder.Path();
    EXPECT_EQ(VideosInFolder(base), (std::vector<std::string>{base + "/a.wmv", base + "/b.AVI",
                                                              base + "/link.mpg", base + "/x.rm"}));
    EXPECT_EQ(VideosInFolder(base + "/"), VideosInFolder(base));
    EXPECT_TRUE(VideosInFolder(base + "/missing").empty());
}

}  // namespace
}  // namespace tofra
