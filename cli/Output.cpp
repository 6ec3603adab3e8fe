/*
 * Carries the engine's output to standard output through two blocks and a writer thread. The
 * engine fills one block, take hands it over and switches to the other, and writeBlocks writes the
 * handed-over block without holding the lock. handedOver_ is the shared hand-off: non-null while
 * the writer owns a block and cleared once it is written. writeError_ keeps the first failure for
 * the engine's side to throw. Signal handlers only set flags, which take reads between blocks to
 * redraw progress or report Ctrl+C.
 */
#include "Output.h"

#include "Command.h"

#include "engine/Engine.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <pthread.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace quilbex::cli {

namespace {

// The output blocks, and the pipe's size asked for when standard output is a pipe: with a pipe as
// large as both blocks, the reader takes one block while the writer hands over the next and the
// search fills a third.
constexpr std::size_t kBlockBytes = std::size_t{512} << 10;
constexpr std::size_t kPipeBytes = std::size_t{1} << 20;

// Set only by the handlers and read in take and interrupted; sig_atomic_t keeps each store whole.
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

// Restoring the default action, unblocking and raising makes the process die by SIGPIPE, so a
// shell sees the usual status; _exit covers the case where the raise returns.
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

// Writes all of data to standard output: 0, or the system's error.
int writeOut(const char* data, std::size_t size)
{
    // Loops because write may take only part of the data, and retries on EINTR, which a signal
    // arriving during a blocked write causes.
    while (size > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EPIPE)
                endQuietlyOnClosedPipe();
            return errno;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

} // namespace

void installSignalHandlers()
{
    // SIGPIPE keeps its default so a closed pipe ends the program, and SA_RESTART lets most calls
    // interrupted by these handlers resume instead of failing.
    std::signal(SIGPIPE, SIG_DFL);
    struct sigaction action
    {
    };
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    action.sa_handler = onInterrupt;
    sigaction(SIGINT, &action, nullptr);
    // The 200 ms timer runs only when standard error is a terminal, the same test progressAllowed_
    // uses, so ticks never arrive when no progress can be drawn.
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
    , buffers_{std::unique_ptr<char[]>(new char[kBlockBytes]), std::unique_ptr<char[]>(new char[kBlockBytes])}
    , progressAllowed_(isatty(STDERR_FILENO) != 0)
    , start_(std::chrono::steady_clock::now())
{
    struct stat st;
    if (fstat(STDOUT_FILENO, &st) == 0 && S_ISFIFO(st.st_mode))
        fcntl(STDOUT_FILENO, F_SETPIPE_SZ, static_cast<int>(kPipeBytes)); // a smaller pipe still works
    // The signals belong to the main thread, which watches for them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGALRM);
    sigset_t before;
    // A new thread inherits the creating thread's signal mask. Blocking SIGINT and SIGALRM around
    // the std::thread keeps both signals off the writer, and the old mask is restored for this
    // thread right after.
    pthread_sigmask(SIG_BLOCK, &signals, &before);
    writer_ = std::thread([this] { writeBlocks(); });
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

StandardOutput::~StandardOutput()
{
    {
        std::unique_lock lock(mutex_);
        // Waits for the last handed-over block to be written before telling the writer to quit, so
        // no block is dropped.
        changed_.wait(lock, [this] { return handedOver_ == nullptr; });
        quit_ = true;
    }
    changed_.notify_all();
    writer_.join();
    clearProgress();
}

void StandardOutput::writeBlocks()
{
    for (;;) {
        std::unique_lock lock(mutex_);
        // A pending block is written before quitting, since the writer returns only when quit_ is
        // set and handedOver_ is null.
        changed_.wait(lock, [this] { return handedOver_ != nullptr || quit_; });
        if (handedOver_ == nullptr)
            return;
        const char* data = handedOver_;
        const std::size_t size = handedOverSize_;
        // The lock is dropped during the write so the engine can fill the other block meanwhile;
        // handedOver_ stays set, which keeps take from handing over another.
        lock.unlock();
        const int error = writeOut(data, size);
        lock.lock();
        // Keeps only the first error.
        writeError_ = writeError_ != 0 ? writeError_ : error;
        handedOver_ = nullptr;
        lock.unlock();
        changed_.notify_all();
    }
}

void StandardOutput::waitForWriter()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return handedOver_ == nullptr; });
    // The writer's error is thrown on the engine's side the next time it hands over a block,
    // writes text or finishes.
    if (writeError_ != 0) {
        const int error = writeError_;
        lock.unlock();
        clearProgress();
        throw Failure(std::string("cannot write the output: ") + std::strerror(error));
    }
}

std::span<char> StandardOutput::block()
{
    return {buffers_[filling_].get(), kBlockBytes};
}

bool StandardOutput::take(std::size_t bytes, std::int64_t lines)
{
    // Zero bytes hands nothing over, so CountingSink can reuse the same block while only lines
    // move on. Otherwise waitForWriter makes sure the previous block is written, and filling_ ^= 1
    // flips 0 to 1 and back so the next block filled is the one the writer does not hold.
    if (bytes > 0) {
        waitForWriter();
        {
            std::lock_guard lock(mutex_);
            handedOver_ = buffers_[filling_].get();
            handedOverSize_ = bytes;
        }
        changed_.notify_all();
        filling_ ^= 1;
    }
    lines_ += lines;
    if (tickSeen) {
        tickSeen = 0;
        drawProgress();
    }
    // Returning false after Ctrl+C asks the engine to stop.
    return !interruptSeen;
}

void StandardOutput::write(std::string_view text)
{
    waitForWriter();
    clearProgress();
    // Written on this thread only after the writer is idle, so the text never lands in the middle
    // of a block.
    writeAll(text.data(), text.size());
}

void StandardOutput::finish()
{
    waitForWriter();
    clearProgress();
}

bool StandardOutput::interrupted() const
{
    return interruptSeen != 0;
}

void StandardOutput::writeAll(const char* data, std::size_t size)
{
    if (const int error = writeOut(data, size); error != 0) {
        clearProgress();
        throw Failure(std::string("cannot write the output: ") + std::strerror(error));
    }
}

void StandardOutput::drawProgress()
{
    if (!progressAllowed_)
        return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    // Nothing is drawn in the first second; after that 5000 lines at 2.5 s shows "2000 a second".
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
    // The leading \r returns to the line's start and ESC[K erases whatever a longer earlier line
    // left behind.
    line += "\033[K";
    // Marked shown only when the write got through, so clearProgress erases nothing that was never
    // drawn.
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
