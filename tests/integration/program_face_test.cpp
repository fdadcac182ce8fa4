// SPDX-License-Identifier: GPL-3.0-or-later
// The four programs word --version, an unknown option and a missing display alike,
// as common/program_face.h words them.
#include "common/program_face.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_runner.h"

namespace tofra {
namespace {

using testing::EnvironmentChanges;
using testing::ProgramResult;

struct ProgramRow {
    const char* name;
    std::vector<std::string> withoutDisplay;  // arguments of a start that needs X
};

class ProgramFaceTest : public ::testing::TestWithParam<ProgramRow> {
  protected:
    ProgramResult Run(const std::vector<std::string>& arguments,
                      const EnvironmentChanges& changes) const {
        std::vector<std::string> argv{m_path};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return testing::RunProgram(argv, changes, std::chrono::seconds(20));
    }

    const std::string m_path = testing::BinDir() + "/" + GetParam().name;
};

const EnvironmentChanges NO_DISPLAY = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};

TEST_P(ProgramFaceTest, VersionUnknownOptionAndMissingDisplay) {
    const std::string program = GetParam().name;
    const ProgramResult version = Run({"--version"}, NO_DISPLAY);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, ProgramVersionText(program));
    EXPECT_EQ(version.err, "");

    const ProgramResult unknown = Run({"--frobnicate"}, NO_DISPLAY);
    EXPECT_EQ(unknown.exitCode, EXIT_USAGE);
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(unknown.err, UnknownOptionText(program, "--frobnicate"));

    const ProgramResult unset = Run(GetParam().withoutDisplay, NO_DISPLAY);
    EXPECT_EQ(unset.exitCode, EXIT_NO_DISPLAY);
    EXPECT_EQ(unset.err, NoDisplayText(program, nullptr));

    const ProgramResult unreachable =
        Run(GetParam().withoutDisplay, {"DISPLAY=:9999", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY"});
    EXPECT_EQ(unreachable.exitCode, EXIT_NO_DISPLAY);
    EXPECT_EQ(unreachable.err, NoDisplayText(program, ":9999"));
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramFaceTest,
                         ::testing::Values(ProgramRow{"tofra", {}},
                                           ProgramRow{"sampling", {"0 1 3 1234"}},
                                           ProgramRow{"player", {}}, ProgramRow{"bexmo", {}}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace tofra
