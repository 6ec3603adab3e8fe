/*
 * Starts the built program with posix_spawn and collects what it writes. spawn places the given
 * descriptors on standard input, output and error and resets every signal to its default. The
 * three starters differ in those descriptors: runCli drives three pipes itself, runCliInto sends
 * output to a file and reads only standard error, and startCli hands the output pipe to its
 * caller. Every pipe is made with O_CLOEXEC, so the child holds only descriptors 0 to 2, and the
 * parent closing its own write ends is what lets reads see end of file; waitCli then collects the
 * ending.
 */
#include "RunCli.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The path is static so argv[0] stays valid after the call returns; the other entries point into
// args, which must outlive the result. The list ends with the null pointer that exec expects.
std::vector<char*> argvOf(const std::vector<std::string>& args)
{
    static std::string program = QUILBEX_CLI;
    std::vector<char*> argv{program.data()};
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// posix_spawn returns an error number rather than setting errno, and any failure is reported as
// pid -1.
pid_t spawn(const std::vector<std::string>& args, int in, int out, int err)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);
    // The child starts with default signal handling, whatever the test runner set.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t all;
    sigfillset(&all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    auto argv = argvOf(args);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    return pid;
}

} // namespace

int waitCli(pid_t pid, int* signal)
{
    int status = 0;
    // waitpid is retried when a signal interrupts it. The status then gives an exit code for a
    // normal exit, or -1 and the signal's number when a signal ended the child.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    *signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

pid_t startCli(const std::vector<std::string>& args, int* out, int errFd)
{
    int inPipe[2];
    int outPipe[2];
    if (pipe2(inPipe, O_CLOEXEC) != 0 || pipe2(outPipe, O_CLOEXEC) != 0)
        return -1;
    const pid_t pid = spawn(args, inPipe[0], outPipe[1], errFd);
    // Both ends of the input pipe are closed, so the child reads end of file at once.
    close(inPipe[0]);
    close(inPipe[1]);
    // Only the read end of the output stays with the parent. errFd stays open and is the caller's
    // to close.
    close(outPipe[1]);
    *out = outPipe[0];
    return pid;
}

CliRun runCliInto(const std::vector<std::string>& args, const std::string& outPath)
{
    CliRun run;
    // There is no O_CREAT, so the path must already exist, as /dev/full does.
    const int out = open(outPath.c_str(), O_WRONLY | O_CLOEXEC);
    int errPipe[2];
    if (out < 0 || pipe2(errPipe, O_CLOEXEC) != 0)
        return run;
    const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t pid = spawn(args, in, out, errPipe[1]);
    close(in);
    close(out);
    close(errPipe[1]);
    char buffer[4096];
    // Standard error is read to end of file before the wait, so a long message cannot fill the
    // pipe and hold the child up.
    for (ssize_t n; (n = read(errPipe[0], buffer, sizeof buffer)) > 0;)
        run.err.append(buffer, static_cast<std::size_t>(n));
    close(errPipe[0]);
    if (pid > 0)
        run.status = waitCli(pid, &run.signal);
    return run;
}

CliRun runCli(const std::vector<std::string>& args, const std::string& input)
{
    CliRun run;
    int inPipe[2];
    int outPipe[2];
    int errPipe[2];
    if (pipe2(inPipe, O_CLOEXEC) != 0 || pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)
        return run;
    const pid_t pid = spawn(args, inPipe[0], outPipe[1], errPipe[1]);
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    if (pid < 0)
        return run;
    // Feed standard input while reading both outputs, so no pipe fills up and stalls the other.
    std::signal(SIGPIPE, SIG_IGN);
    std::size_t fed = 0;
    int inFd = inPipe[1];
    // With no input, standard input is closed at once, so the child sees end of file.
    if (input.empty()) {
        close(inFd);
        inFd = -1;
    }
    // Counts the output pipes not yet at end of file; the loop runs while either one is open or
    // input is still being fed.
    int open = 2;
    char buffer[65536];
    while (open > 0 || inFd >= 0) {
        // A finished descriptor is -1 here, and poll skips it.
        pollfd fds[3] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}, {inFd, POLLOUT, 0}};
        if (poll(fds, 3, -1) < 0 && errno != EINTR)
            break;
        for (int k = 0; k < 2; ++k) {
            // POLLHUP counts too, because a pipe whose writer has closed may report only that; a
            // read of 0 or an error then closes the pipe.
            if (fds[k].fd >= 0 && (fds[k].revents & (POLLIN | POLLHUP)) != 0) {
                const ssize_t n = read(fds[k].fd, buffer, sizeof buffer);
                if (n > 0) {
                    (k == 0 ? run.out : run.err).append(buffer, static_cast<std::size_t>(n));
                } else {
                    close(fds[k].fd);
                    (k == 0 ? outPipe[0] : errPipe[0]) = -1;
                    --open;
                }
            }
        }
        // A write may take only part of the input, and fed tracks how far it got. A failed write,
        // such as to a child that stopped reading, or the end of the input closes the pipe so the
        // child sees end of file.
        if (inFd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            const ssize_t n = write(inFd, input.data() + fed, input.size() - fed);
            if (n > 0)
                fed += static_cast<std::size_t>(n);
            if (n <= 0 || fed == input.size()) {
                close(inFd);
                inFd = -1;
            }
        }
    }
    run.status = waitCli(pid, &run.signal);
    return run;
}
