// posix_spawn with a reaper thread per child, the executable's folder and the
// command-line tail.
#include "platform/process/process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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
  // caller blocked or ignored.
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) {
    return false;
  }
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
  const int result = searchPath
                         ? posix_spawnp(&pid, path.c_str(), nullptr, &attributes, argv.data(), environ)
                         : posix_spawn(&pid, path.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (result != 0) {
    return false;
  }
  // One waiting thread per child reaps exactly our own child and leaves the
  // process's SIGCHLD disposition (and other code's children) alone.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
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
