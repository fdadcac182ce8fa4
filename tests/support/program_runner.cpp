// SPDX-License-Identifier: GPL-3.0-or-later
// Child processes for tests: posix_spawn with output in temporary files.
#include "tests/support/program_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/waiting.h"

extern char** environ;

namespace tofra::testing {

namespace {

std::string ReadAndRemove(const std::string& path) {
    std::string content = ReadWholeFile(path);
    std::remove(path.c_str());
    return content;
}

std::string TemporaryPath() {
    char pathTemplate[] = "/tmp/tofra-output-XXXXXX";
    const int fd = mkstemp(pathTemplate);
    if (fd >= 0) ::close(fd);
    return pathTemplate;
}

std::vector<std::string> ChangedEnvironment(const EnvironmentChanges& changes) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
    for (const std::string& change : changes) {
        const std::string name = change.substr(0, change.find('='));
        std::erase_if(environment, [&name](const std::string& entry) {
            return entry.compare(0, name.size() + 1, name + "=") == 0;
        });
        if (change.find('=') != std::string::npos) environment.push_back(change);
    }
    return environment;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

RunningProgram::RunningProgram(const std::vector<std::string>& argv,
                               const EnvironmentChanges& changes)
    : m_outPath(TemporaryPath()), m_errPath(TemporaryPath()) {
    std::vector<std::string> arguments = argv;
    std::vector<std::string> environment = ChangedEnvironment(changes);
    std::vector<char*> argumentPointers = Pointers(arguments);
    std::vector<char*> environmentPointers = Pointers(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, m_outPath.c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, 2, m_errPath.c_str(), O_WRONLY | O_TRUNC, 0);
    if (posix_spawnp(&m_pid, arguments[0].c_str(), &actions, nullptr, argumentPointers.data(),
                     environmentPointers.data()) != 0) {
        m_pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
}

RunningProgram::~RunningProgram() {
    if (m_pid > 0 && !m_waited) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    std::remove(m_outPath.c_str());
    std::remove(m_errPath.c_str());
}

ProgramResult RunningProgram::Wait(std::chrono::milliseconds timeout) {
    ProgramResult result;
    if (m_pid <= 0 || m_waited) return result;
    const Ending ending = WaitForExit(m_pid, timeout);
    if (ending.how == Ending::How::EXITED) result.exitCode = ending.code;
    m_waited = true;
    result.out = ReadAndRemove(m_outPath);
    result.err = ReadAndRemove(m_errPath);
    return result;
}

ProgramResult RunProgram(const std::vector<std::string>& argv, const EnvironmentChanges& changes,
                         std::chrono::milliseconds timeout) {
    RunningProgram program(argv, changes);
    return program.Wait(timeout);
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::string content;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        std::size_t length = 0;
        while ((length = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            content.append(buffer, length);
        }
        std::fclose(file);
    }
    return content;
}

std::string BinDir() {
    const char* folder = std::getenv("TOFRA_BIN_DIR");
    return folder != nullptr ? folder : "";
}

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string SourceDir() {
    const char* folder = std::getenv("TOFRA_SOURCE_DIR");
    return folder != nullptr ? folder : "";
}

}  // namespace tofra::testing
