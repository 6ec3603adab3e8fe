#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quilbex {

// Where a job writes its lines: straight into the sink's own block, which the sink then takes
// whole. The job never holds more than a block of text, however much it writes.
class TextSink
{
public:
    // Every block offers at least this much room.
    static constexpr std::size_t kMinimumRoom = 4096;

    virtual ~TextSink() = default;

    // Where the next text goes.
    virtual std::span<char> block() = 0;
    // The block's first bytes now hold lines more lines (the last one perhaps unfinished when
    // a line is longer than a block). False ends the job: nobody wants more. A long search also
    // calls it now and then with nothing new, so that it can be stopped.
    virtual bool take(std::size_t bytes, std::int64_t lines) = 0;
};

// Keeps everything in a string; for checks and small jobs.
class StringSink : public TextSink
{
public:
    std::span<char> block() override
    {
        buffer_.resize(kMinimumRoom);
        return buffer_;
    }
    bool take(std::size_t bytes, std::int64_t count) override
    {
        text.append(buffer_.data(), bytes);
        lines += count;
        return true;
    }

    std::string text;
    std::int64_t lines = 0;

private:
    std::vector<char> buffer_;
};

// How a job ended.
struct JobResult
{
    std::uint64_t lines = 0; // lines written (or, for a count, found)
    bool stopped = false; // the sink ended it early
};

} // namespace quilbex
