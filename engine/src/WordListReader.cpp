#include "engine/WordListReader.h"

#include "LoadSteps.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quilbex {

using namespace swar;

namespace {

WordListReader::MemoryProbe memoryProbe = nullptr;

std::size_t systemMemoryAvailable()
{
    const int fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return ~std::size_t{0};
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (n <= 0)
        return ~std::size_t{0};
    buffer[n] = '\0';
    const char* at = std::strstr(buffer, "MemAvailable:");
    if (!at)
        return ~std::size_t{0};
    return static_cast<std::size_t>(std::strtoull(at + 13, nullptr, 10)) * 1024;
}

LoadResult refuse(const struct stat& st)
{
    return {LoadResult::Status::CannotOpen, S_ISDIR(st.st_mode) ? EISDIR : ENODEV};
}

} // namespace

void WordListReader::setMemoryProbe(MemoryProbe probe)
{
    memoryProbe = probe;
}

std::size_t WordListReader::memoryAvailable()
{
    return memoryProbe ? memoryProbe() : systemMemoryAvailable();
}

bool WordListReader::memoryFor(const Dictionary& dict, std::size_t step)
{
    // What the list holds already (its text as large as the file said) and the next step, against
    // what was free when the load began.
    const std::size_t needed = dict.text_.committed() + dict.lines_.committed() + step;
    if (needed <= availableAtOpen_)
        return true;
    result_ = {LoadResult::Status::TooLittleMemory, 0, availableAtOpen_};
    atEnd_ = true;
    return false;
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
    else if (static_cast<std::uintmax_t>(st.st_size) > Dictionary::kMaxTextBytes)
        failed = {LoadResult::Status::TooLarge, 0};
    sizeAtOpen_ = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    // The text alone must fit in the memory free now, with a step for its first lines.
    if (failed.ok()) {
        availableAtOpen_ = memoryAvailable();
        if (sizeAtOpen_ + kStepBytes > availableAtOpen_)
            failed = {LoadResult::Status::TooLittleMemory, 0, availableAtOpen_};
    }
    if (!failed.ok()) {
        ::close(fd);
        return failed;
    }
    fd_ = fd;
    return {};
}

LoadResult WordListReader::adopt(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return {LoadResult::Status::CannotOpen, errno};
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return {LoadResult::Status::CannotOpen, EISDIR};
    }
    if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > Dictionary::kMaxTextBytes) {
        ::close(fd);
        return {LoadResult::Status::TooLarge, 0};
    }
    fd_ = fd;
    sizeAtOpen_ = S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    return {};
}

LoadResult loadWordList(WordListReader& reader, Dictionary& dict, std::array<std::int32_t, 27>& index)
{
    constexpr std::size_t kMaxLines = 0x7FFF'FFFF;
    std::size_t count = 0;
    while (count < kMaxLines && !reader.atEnd())
        count += reader.readLines(dict, kMaxLines - count, std::size_t{16} << 20).lines;
    LoadResult result = reader.result();
    if (result.ok() && reader.atEnd() && count == 0)
        result = {LoadResult::Status::NoWords, 0};
    reader.finish(dict);
    if (result.ok() && !dict.groupByFirstLetter(index))
        result = {LoadResult::Status::CannotRead, ENOMEM};
    if (!result.ok())
        dict.clear();
    return result;
}

void WordListReader::fail(LoadResult::Status status, int error)
{
    result_ = {status, error};
    atEnd_ = true;
}

bool WordListReader::readBlock(Dictionary& dict)
{
    if (dict.textUsed_ > Dictionary::kMaxTextBytes) {
        fail(LoadResult::Status::TooLarge);
        return false;
    }
    if (dict.text_.committed() == dict.textUsed_) {
        // The file is longer than it said: take more memory, one bounded step at a time.
        if (!memoryFor(dict, kStepBytes))
            return false;
        if (!dict.text_.commit(std::min(dict.textUsed_ + kStepBytes, dict.text_.reserved())) ||
            dict.text_.committed() == dict.textUsed_) {
            fail(LoadResult::Status::CannotRead, ENOMEM);
            return false;
        }
    }
    const std::size_t room =
        std::min({dict.text_.committed() - dict.textUsed_, kStepBytes, Dictionary::kMaxTextBytes + 1 - dict.textUsed_});
    // A step at a time, so that a list of gigabytes never holds the window still.
    dict.text_.populate(dict.textUsed_, room);
    ssize_t n;
    do
        n = ::read(fd_, dict.text_.data() + dict.textUsed_, room);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        fail(LoadResult::Status::CannotRead, errno);
        return false;
    }
    if (n == 0) {
        atEnd_ = true;
        return false;
    }
    dict.textUsed_ += static_cast<std::size_t>(n);
    return true;
}

WordListReader::Progress WordListReader::readLines(Dictionary& dict, std::size_t maxLines, std::size_t maxBytes)
{
    Progress done;
    if (fd_ < 0 || (atEnd_ && !result_.ok()))
        return done;
    if (!started_) {
        started_ = true;
        // Address space for the largest list there may be, so that a file that grows while it
        // is read never needs a copy; failing that, for this file's size.
        if (!dict.reserveFor(Dictionary::kMaxTextBytes) && !dict.reserveFor(sizeAtOpen_ + kStepBytes)) {
            fail(LoadResult::Status::CannotRead, ENOMEM);
            return done;
        }
        // Memory for the text as large as the file says it is, plus the byte that finds its end.
        if (!dict.text_.commit(sizeAtOpen_ + 1)) {
            fail(LoadResult::Status::CannotRead, ENOMEM);
            return done;
        }
    }

    while (done.lines < maxLines && done.bytes < maxBytes) {
        if (scan_ == dict.textUsed_) {
            if (atEnd_ || !readBlock(dict))
                break;
            continue;
        }
        const char* text = dict.text_.data();
        const std::size_t limit = std::min(dict.textUsed_, scan_ + (maxBytes - done.bytes));
        Dictionary::Line* lines = dict.lines();
        std::size_t count = dict.lineCount_;
        std::size_t room = dict.lines_.committed() / sizeof(Dictionary::Line);
        std::size_t lineStart = lineStart_;
        std::size_t i = scan_;
        auto& buckets = buckets_;
        int lastLetter = dict.lastLetter_;
        bool outOfOrder = false;
        std::size_t firstOther = dict.firstOther_;
        bool failed = false;
        bool full = false;
        // Eight bytes at a time: a NUL refuses the file, and a mask marks the bytes that end a line.
        while (i < limit && !full && !failed) {
            std::uint64_t word = 0x2020'2020'2020'2020; // spaces past the end: nothing special
            const std::size_t width = std::min<std::size_t>(8, limit - i);
            if (width == 8)
                word = loadWord(text + i);
            else
                std::memcpy(&word, text + i, width);
            if (zeroBytes(word) != 0) {
                // Not text: the lines before the NUL do not matter any more.
                failed = true;
                fail(LoadResult::Status::NotText);
                break;
            }
            for (std::uint64_t mask = lineEnds(word); mask != 0; mask = withoutFirstByte(mask)) {
                const std::size_t at = i + firstByte(mask);
                // A line ends at CR or LF; the LF of a CR LF then ends an empty line, which is
                // skipped like any other.
                if (at > lineStart) {
                    if (count == room) {
                        if (!memoryFor(dict, kStepBytes)) {
                            failed = true;
                            break;
                        }
                        if (!dict.lines_.commit(
                                std::min(count * sizeof(Dictionary::Line) + kStepBytes, dict.lines_.reserved()),
                                true) ||
                            dict.lines_.committed() / sizeof(Dictionary::Line) == count) {
                            failed = true;
                            fail(LoadResult::Status::CannotRead, ENOMEM);
                            break;
                        }
                        room = dict.lines_.committed() / sizeof(Dictionary::Line);
                    }
                    lines[count++] = {static_cast<std::uint32_t>(lineStart),
                                      static_cast<std::uint32_t>(at - lineStart)};
                    const unsigned k = static_cast<unsigned char>(text[lineStart]) - unsigned{'a'};
                    const int bucket = k < 26 ? static_cast<int>(k) : 26;
                    ++buckets[count & 3][bucket];
                    // Branch-free: whether a line begins with a letter follows no pattern.
                    outOfOrder |= bucket < lastLetter;
                    lastLetter = bucket < 26 ? bucket : lastLetter;
                    firstOther = bucket == 26 && firstOther == Dictionary::kNone ? count - 1 : firstOther;
                    if (++done.lines == maxLines) {
                        lineStart = at + 1;
                        full = true;
                        break;
                    }
                }
                lineStart = at + 1;
            }
            i = full || failed ? lineStart : i + width;
        }
        done.bytes += i - scan_;
        scan_ = i;
        lineStart_ = lineStart;
        dict.lineCount_ = count;
        dict.lastLetter_ = lastLetter;
        dict.lettersInOrder_ = dict.lettersInOrder_ && !outOfOrder;
        dict.firstOther_ = firstOther;
        if (failed)
            return done;
    }
    if (atEnd_ && result_.ok() && scan_ == dict.textUsed_ && lineStart_ < scan_ && done.lines < maxLines) {
        // The last line needs no terminator.
        Dictionary& d = dict;
        if (!d.lines_.commit((d.lineCount_ + 1) * sizeof(Dictionary::Line))) {
            fail(LoadResult::Status::CannotRead, ENOMEM);
            return done;
        }
        d.lines()[d.lineCount_++] = {static_cast<std::uint32_t>(lineStart_),
                                     static_cast<std::uint32_t>(scan_ - lineStart_)};
        d.noteBucket(Dictionary::bucketOf(d[d.lineCount_ - 1]));
        lineStart_ = scan_;
        ++done.lines;
    }
    return done;
}

void WordListReader::finish(Dictionary& dict)
{
    // Bytes read past the last line taken (after a Stop) belong to no line.
    if (started_)
        dict.textUsed_ = std::min(dict.textUsed_, lineStart_);
    for (auto& table : buckets_) {
        for (int k = 0; k < 27; ++k)
            dict.bucketCounts_[k] += table[k];
        table = {};
    }
    dict.trimToFit();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

} // namespace quilbex