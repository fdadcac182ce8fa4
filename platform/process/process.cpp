// SPDX-License-Identifier: GPL-3.0-or-later
// posix_spawn with a reaper thread per child, the executable's folder and the
// command-line tail.
#include "platform/process/process.h"

#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <mutex>

extern char** environ;

namespace tofra {

std::string ExeDirectory() {
    std::string path(256, '\0');
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0) {
            return {};
        }
        if (static_cast<size_t>(length) < path.size()) {
            path.resize(static_cast<size_t>(length));
            break;
        }
        path.resize(path.size() * 2);
    }
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {};
    }
    return path.substr(0, slash + 1);
}

namespace {

// Children whose reaper thread could not be started; collected by later
// spawns.
std::mutex pendingMutex;
std::vector<pid_t> pendingChildren;

void* WaitForChild(void* argument) {
    const std::unique_ptr<pid_t> pid(static_cast<pid_t*>(argument));
    int status = 0;
    while (waitpid(*pid, &status, 0) < 0 && errno == EINTR) {
    }
    return nullptr;
}

// One small waiting thread per child reaps exactly our own child and leaves
// the process's SIGCHLD disposition (and other code's children) alone.
void Reap(pid_t pid) {
    {
        const std::lock_guard<std::mutex> lock(pendingMutex);
        std::erase_if(pendingChildren, [](pid_t pending) {
            int status = 0;
            return waitpid(pending, &status, WNOHANG) != 0;
        });
    }
    pthread_attr_t attributes;
    bool started = false;
    if (pthread_attr_init(&attributes) == 0) {
        pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
        pthread_attr_setstacksize(&attributes, size_t{256} * 1024);
        auto argument = std::make_unique<pid_t>(pid);
        pthread_t thread;
        started = pthread_create(&thread, &attributes, WaitForChild, argument.get()) == 0;
        if (started) {
            static_cast<void>(argument.release());  // the thread owns it now
        }
        pthread_attr_destroy(&attributes);
    }
    if (!started) {
        const std::lock_guard<std::mutex> lock(pendingMutex);
        pendingChildren.push_back(pid);
    }
}

}  // namespace

bool SpawnReaped(const std::string& path, const std::vector<std::string>& arguments) {
    if (path.empty() || arguments.empty()) {
        return false;
    }
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    // The child starts with a clean signal state whatever the toolkit of the
    // caller blocked or ignored, and without our descriptors beyond the
    // standard three.
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        posix_spawnattr_destroy(&attributes);
        return false;
    }
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const bool searchPath = path.find('/') == std::string::npos;
    const int result =
        searchPath ? posix_spawnp(&pid, path.c_str(), &actions, &attributes, argv.data(), environ)
                   : posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (result != 0) {
        return false;
    }
    Reap(pid);
    return true;
}

bool StartProgram(const std::string& exeDirectory, const std::string& program,
                  const std::string& tail) {
    // Without a folder the bare name would be looked for on PATH or in the
    // current folder, which may hold anything: the program is only ever taken
    // from beside its caller.
    if (exeDirectory.empty() || program.empty()) {
        return false;
    }
    std::vector<std::string> arguments{program};
    if (!tail.empty()) {
        arguments.push_back(tail);
    }
    return SpawnReaped(exeDirectory + program, arguments);
}

std::optional<std::string> CommandLineTail(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--", 2) == 0) {
            return std::nullopt;
        }
    }
    if (argc == 2) {
        return std::string(argv[1]);
    }
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            tail += ' ';
        }
        tail += argv[i];
    }
    return tail;
}

}  // namespace tofra
