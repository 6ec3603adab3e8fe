#pragma once

#include "engine/TextSink.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace quilbex::cli {

// Sets up the signals: Ctrl+C asks the work to stop, a closed pipe ends the program quietly (as
// for any tool in a pipeline), and a timer marks when the progress line may be redrawn.
void installSignalHandlers();

// Standard output, written in large blocks straight from the engine's text: a thread of its own
// writes one block while the engine fills the next, so searching and writing overlap. While standard error
// is a terminal and the work has gone on for more than a second, one line there, redrawn a few
// times a second, tells how much is found; it is cleared at the end.
class StandardOutput : public TextSink
{
public:
    // noun: what the lines are, for the progress line ("phrases").
    explicit StandardOutput(std::string_view noun);
    ~StandardOutput() override;

    std::span<char> block() override;
    bool take(std::size_t bytes, std::int64_t lines) override;

    // Writes text (a count, say) and clears the progress line.
    void write(std::string_view text);
    void finish();
    // Ctrl+C was pressed.
    bool interrupted() const;

private:
    void writeAll(const char* data, std::size_t size);
    void writeBlocks();
    void waitForWriter();
    void drawProgress();
    void clearProgress();

    std::string noun_;
    std::unique_ptr<char[]> buffers_[2];
    int filling_ = 0; // the block the engine writes into; the writer may have the other
    std::mutex mutex_;
    std::condition_variable changed_;
    const char* handedOver_ = nullptr; // the block the writer is to write, until it is written
    std::size_t handedOverSize_ = 0;
    int writeError_ = 0;
    bool quit_ = false;
    std::thread writer_;
    std::int64_t lines_ = 0;
    bool progressShown_ = false;
    bool progressAllowed_ = false;
    std::chrono::steady_clock::time_point start_;
};

} // namespace quilbex::cli
