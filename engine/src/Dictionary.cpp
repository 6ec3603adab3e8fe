#include "engine/Dictionary.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quilbex {

namespace {

// Lines are cut out of blocks of this size, so Stop never waits for more than one block.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
// A regular file's size is taken as the first guess for the buffer, up to this much.
constexpr std::size_t kMaxFirstGuess = std::size_t{1} << 30;

LoadResult refuse(const struct stat& st)
{
    return {LoadResult::Status::CannotOpen, S_ISDIR(st.st_mode) ? EISDIR : ENODEV};
}

} // namespace

Dictionary::Dictionary(Dictionary&& other) noexcept
    : bytes_(std::move(other.bytes_))
    , bytesUsed_(std::exchange(other.bytesUsed_, 0))
    , bytesCapacity_(std::exchange(other.bytesCapacity_, 0))
    , lines_(std::move(other.lines_))
    , bucketCounts_(std::exchange(other.bucketCounts_, {}))
    , lastBucket_(std::exchange(other.lastBucket_, 0))
    , grouped_(std::exchange(other.grouped_, true))
{
    other.lines_.clear();
}

Dictionary& Dictionary::operator=(Dictionary&& other) noexcept
{
    if (this != &other) {
        bytes_ = std::move(other.bytes_);
        bytesUsed_ = std::exchange(other.bytesUsed_, 0);
        bytesCapacity_ = std::exchange(other.bytesCapacity_, 0);
        lines_ = std::move(other.lines_);
        other.lines_.clear();
        bucketCounts_ = std::exchange(other.bucketCounts_, {});
        lastBucket_ = std::exchange(other.lastBucket_, 0);
        grouped_ = std::exchange(other.grouped_, true);
    }
    return *this;
}

void Dictionary::clear()
{
    *this = Dictionary();
}

void Dictionary::reserve(std::size_t lines, std::size_t bytes)
{
    lines_.reserve(lines);
    if (bytes > bytesCapacity_ - bytesUsed_)
        grow(bytesUsed_ + bytes);
}

void Dictionary::addLine(std::string_view line)
{
    if (line.empty())
        return;
    std::memcpy(spaceFor(line.size()), line.data(), line.size());
    const std::size_t begin = bytesUsed_;
    bytesUsed_ += line.size();
    noteLine(begin, line.size());
}

char* Dictionary::spaceFor(std::size_t bytes)
{
    if (bytes > bytesCapacity_ - bytesUsed_)
        grow(std::max(bytesUsed_ + bytes, bytesCapacity_ * 2));
    return bytes_.get() + bytesUsed_;
}

void Dictionary::grow(std::size_t minCapacity)
{
    auto bigger = std::make_unique_for_overwrite<char[]>(minCapacity);
    if (bytesUsed_ > 0)
        std::memcpy(bigger.get(), bytes_.get(), bytesUsed_);
    bytes_ = std::move(bigger);
    bytesCapacity_ = minCapacity;
}

void Dictionary::shrinkToFit()
{
    if (bytesCapacity_ - bytesUsed_ <= std::max(bytesUsed_ / 16, std::size_t{4096}))
        return;
    if (bytesUsed_ == 0) {
        bytes_.reset();
        bytesCapacity_ = 0;
        return;
    }
    auto exact = std::make_unique_for_overwrite<char[]>(bytesUsed_);
    std::memcpy(exact.get(), bytes_.get(), bytesUsed_);
    bytes_ = std::move(exact);
    bytesCapacity_ = bytesUsed_;
}

void Dictionary::noteLine(std::size_t begin, std::size_t length)
{
    lines_.push_back({begin, length});
    const int bucket = bucketOf(std::string_view(bytes_.get() + begin, length));
    ++bucketCounts_[bucket];
    if (bucket < lastBucket_)
        grouped_ = false;
    lastBucket_ = bucket;
}

bool Dictionary::groupByFirstLetter(std::array<std::int32_t, 27>& index)
{
    std::array<std::size_t, 27> start{};
    std::size_t pos = 0;
    for (int k = 0; k < 27; ++k) {
        start[k] = pos;
        pos += bucketCounts_[k];
    }
    if (!grouped_) {
        // A stable counting sort of the line records; the bytes stay where they are.
        std::vector<Line> sorted;
        try {
            sorted.resize(lines_.size());
        } catch (const std::bad_alloc&) {
            return false;
        }
        std::array<std::size_t, 27> next = start;
        for (const Line& line : lines_)
            sorted[next[bucketOf(std::string_view(bytes_.get() + line.begin, line.length))]++] = line;
        lines_ = std::move(sorted);
        grouped_ = true;
        lastBucket_ = lines_.empty() ? 0 : bucketOf((*this)[lines_.size() - 1]);
    }
    for (int k = 0; k < 27; ++k)
        index[k] = static_cast<std::int32_t>(start[k]);
    return true;
}

WordListReader::~WordListReader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

LoadResult WordListReader::open(const std::string& path)
{
    // Look before opening: opening a device node can have effects of its own.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return {LoadResult::Status::CannotOpen, errno};
    if (!S_ISREG(st.st_mode))
        return refuse(st);
    int fd;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return {LoadResult::Status::CannotOpen, errno};
    // The name may have been pointed somewhere else since the look.
    LoadResult failed;
    if (::fstat(fd, &st) != 0)
        failed = {LoadResult::Status::CannotOpen, errno};
    else if (!S_ISREG(st.st_mode))
        failed = refuse(st);
    if (!failed.ok()) {
        ::close(fd);
        return failed;
    }
    fd_ = fd;
    sizeHint_ = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    return {};
}

bool WordListReader::readBlock(Dictionary& dict)
{
    if (dict.bytesCapacity_ == dict.bytesUsed_) {
        // The first guess is the file's size plus one byte, so the read that finds the end
        // needs no more room; files that report no size (under /proc) grow as they go.
        std::size_t want = dict.bytesCapacity_ * 2;
        if (dict.bytesUsed_ == 0)
            want = std::max(std::min(sizeHint_, kMaxFirstGuess) + 1, std::size_t{4096});
        dict.grow(std::max(want, dict.bytesUsed_ + 4096));
    }
    const std::size_t room = std::min(dict.bytesCapacity_ - dict.bytesUsed_, kBlockBytes);
    ssize_t n;
    do
        n = ::read(fd_, dict.bytes_.get() + dict.bytesUsed_, room);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        result_ = {LoadResult::Status::CannotRead, errno};
        atEnd_ = true;
        return false;
    }
    if (n == 0) {
        atEnd_ = true;
        return false;
    }
    dict.bytesUsed_ += static_cast<std::size_t>(n);
    return true;
}

bool WordListReader::readLine(Dictionary& dict)
{
    if (fd_ < 0)
        return false;
    if (!started_) {
        // Lines already in dict stay as they are; the file's bytes go after them.
        lineStart_ = scan_ = dict.bytesUsed_;
        started_ = true;
    }
    try {
        for (;;) {
            const char* bytes = dict.bytes_.get();
            const std::size_t end = dict.bytesUsed_;
            std::size_t i = scan_;
            // A line ends at CR or LF; the LF of a CR LF then ends an empty line, which is
            // skipped like any other.
            while (i < end) {
                const char c = bytes[i];
                if (c == '\n' || c == '\r') {
                    const std::size_t begin = lineStart_;
                    const std::size_t length = i - begin;
                    lineStart_ = scan_ = ++i;
                    if (length > 0) {
                        dict.noteLine(begin, length);
                        return true;
                    }
                } else {
                    ++i;
                }
            }
            scan_ = i;
            if (!atEnd_ && readBlock(dict))
                continue;
            if (result_.ok() && lineStart_ < dict.bytesUsed_) {
                // The last line needs no terminator.
                const std::size_t begin = lineStart_;
                lineStart_ = scan_ = dict.bytesUsed_;
                dict.noteLine(begin, lineStart_ - begin);
                return true;
            }
            return false;
        }
    } catch (const std::bad_alloc&) {
        result_ = {LoadResult::Status::CannotRead, ENOMEM};
        atEnd_ = true;
        return false;
    }
}

void WordListReader::finish(Dictionary& dict)
{
    // Bytes read past the last line taken (after a Stop) belong to no line.
    if (started_)
        dict.bytesUsed_ = std::min(dict.bytesUsed_, lineStart_);
    try {
        dict.shrinkToFit();
    } catch (const std::bad_alloc&) {
        // Keeping the larger buffer is harmless.
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

} // namespace quilbex
