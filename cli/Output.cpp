#include "Output.h"

#include "Command.h"

#include "engine/Engine.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace quilbex::cli {

namespace {

// The output block, and the pipe's size asked for when standard output is a pipe: with a pipe as
// large as a block, the search fills the next block while the reader takes this one.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

volatile std::sig_atomic_t interruptSeen = 0;
volatile std::sig_atomic_t tickSeen = 0;

extern "C" void onInterrupt(int)
{
    interruptSeen = 1;
}

extern "C" void onTick(int)
{
    tickSeen = 1;
}

void endQuietlyOnClosedPipe()
{
    // The reader has gone: end as a pipeline expects, by the signal, without a word.
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(SIGPIPE);
    _exit(128 + SIGPIPE);
}

} // namespace

void installSignalHandlers()
{
    std::signal(SIGPIPE, SIG_DFL);
    struct sigaction action
    {
    };
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    action.sa_handler = onInterrupt;
    sigaction(SIGINT, &action, nullptr);
    if (isatty(STDERR_FILENO)) {
        action.sa_handler = onTick;
        sigaction(SIGALRM, &action, nullptr);
        itimerval every{};
        every.it_interval.tv_usec = 200'000;
        every.it_value.tv_usec = 200'000;
        setitimer(ITIMER_REAL, &every, nullptr);
    }
}

StandardOutput::StandardOutput(std::string_view noun)
    : noun_(noun)
    , buffer_(new char[kBlockBytes])
    , size_(kBlockBytes)
    , progressAllowed_(isatty(STDERR_FILENO) != 0)
    , start_(std::chrono::steady_clock::now())
{
    struct stat st;
    if (fstat(STDOUT_FILENO, &st) == 0 && S_ISFIFO(st.st_mode))
        fcntl(STDOUT_FILENO, F_SETPIPE_SZ, static_cast<int>(kBlockBytes)); // a smaller pipe still works
}

StandardOutput::~StandardOutput()
{
    clearProgress();
}

std::span<char> StandardOutput::block()
{
    return {buffer_.get(), size_};
}

bool StandardOutput::take(std::size_t bytes, std::int64_t lines)
{
    if (bytes > 0)
        writeAll(buffer_.get(), bytes);
    lines_ += lines;
    if (tickSeen) {
        tickSeen = 0;
        drawProgress();
    }
    return !interruptSeen;
}

void StandardOutput::write(std::string_view text)
{
    clearProgress();
    writeAll(text.data(), text.size());
}

void StandardOutput::finish()
{
    clearProgress();
}

bool StandardOutput::interrupted() const
{
    return interruptSeen != 0;
}

void StandardOutput::writeAll(const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EPIPE)
                endQuietlyOnClosedPipe();
            clearProgress();
            throw Failure(std::string("cannot write the output: ") + std::strerror(errno));
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void StandardOutput::drawProgress()
{
    if (!progressAllowed_)
        return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    if (seconds < 1.0)
        return;
    std::string line = "\r";
    line += std::to_string(lines_);
    line += ' ';
    line += noun_;
    line += " found, ";
    line += std::to_string(static_cast<std::int64_t>(static_cast<double>(lines_) / seconds));
    line += " a second, ";
    line += Engine::formatDuration(seconds);
    line += "\033[K";
    progressShown_ = ::write(STDERR_FILENO, line.data(), line.size()) > 0;
}

void StandardOutput::clearProgress()
{
    if (!progressShown_)
        return;
    progressShown_ = false;
    if (::write(STDERR_FILENO, "\r\033[K", 4) < 0) {
        // Nothing more can be done about a terminal that cannot be written.
    }
}

} // namespace quilbex::cli
