#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace qsplot::testing {

struct Run {
    int exitCode;     // -1 when ended by a signal
    int signal = 0;   // the signal that ended it
    std::string out;
    std::string err;
};

// Runs `command` (its first word a program on PATH or a path) in `folder`, with the extra
// environment settings, reading its output as bytes.
inline Run RunRaw(const std::filesystem::path& folder, const std::vector<std::string>& command,
                   const std::vector<std::string>& environment = {})
{
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::close_range(3, ~0U, 0);  // only what the program opens itself counts against its limits
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        ::setenv("LC_ALL", "C.UTF-8", 1);  // the system's own error texts in English
        ::unsetenv("QT_QPA_PLATFORM");
        ::unsetenv("DISPLAY");
        for (const auto& setting : environment) ::putenv(const_cast<char*>(setting.c_str()));
        std::vector<char*> argv;
        for (const auto& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    Run run{};
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = 2;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (open > 0 && std::chrono::steady_clock::now() < deadline) {
        if (::poll(fds, 2, 1000) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[65536];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    if (open > 0) ::kill(child, SIGKILL);
    for (const auto& fd : fds) {
        if (fd.fd >= 0) ::close(fd.fd);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
    } else {
        run.exitCode = -1;
        run.signal = WTERMSIG(status);
    }
    return run;
}

inline bool HasProgram(const std::string& name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Whether AsOrdinaryUser can run a program as a user who is not root.
inline bool CanRunAsOrdinaryUser() { return ::geteuid() != 0 || HasProgram("setpriv"); }

// The command that runs `program` with `arguments` as a user who is not root: as it stands, or
// as nobody when the tests run as root, from a copy of the program in `programFolder` that user
// can reach, with `workFolder` open to that user.
inline std::vector<std::string> AsOrdinaryUser(const std::filesystem::path& program, std::vector<std::string> arguments,
                                               const std::filesystem::path& programFolder,
                                               const std::filesystem::path& workFolder)
{
    namespace fs = std::filesystem;
    arguments.insert(arguments.begin(), program.string());
    if (::geteuid() != 0) return arguments;
    const auto copy = programFolder / program.filename();
    if (!fs::exists(copy)) fs::copy_file(program, copy);
    fs::permissions(programFolder, fs::perms(0755));
    fs::permissions(workFolder, fs::perms::all);
    arguments.front() = copy.string();
    arguments.insert(arguments.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    return arguments;
}

}  // namespace qsplot::testing
