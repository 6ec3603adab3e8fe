#include "engine/Dictionary.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quilbex {

namespace {

// The most bytes read or committed in one step: a file that reports no size, or grows while it
// is read, takes memory in steps of this size, and no step takes long.
constexpr std::size_t kStepBytes = std::size_t{1} << 20;
// Lines moved between two calls of groupByFirstLetter's goOn, and memory given back between two:
// about as much work as a load does between its yields, so that a window that paces its event
// passes by counting yields keeps its pace.
constexpr std::size_t kGroupStepLines = 256;
constexpr std::size_t kReleaseStepBytes = std::size_t{256} << 10;

std::size_t pageSize()
{
    static const std::size_t size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

std::size_t roundUpToPage(std::size_t bytes)
{
    const std::size_t page = pageSize();
    return (bytes + page - 1) / page * page;
}

// The most lines a text of that many bytes can hold: every line but the last has a terminator.
std::size_t maxLinesIn(std::size_t textBytes)
{
    return textBytes / 2 + 1;
}

// Gives memory back a step at a time, calling between() after each step.
void releaseInSteps(ReservedMemory& memory, const std::function<bool()>& between)
{
    while (between && memory.committed() > kReleaseStepBytes) {
        memory.trim(memory.committed() - kReleaseStepBytes);
        between();
    }
    memory.release();
}

LoadResult refuse(const struct stat& st)
{
    return {LoadResult::Status::CannotOpen, S_ISDIR(st.st_mode) ? EISDIR : ENODEV};
}

// Splitting looks at eight bytes at a time for the few that matter: CR, LF and NUL.
constexpr std::uint64_t kOnes = 0x0101'0101'0101'0101;
constexpr std::uint64_t kLow7 = 0x7F7F'7F7F'7F7F'7F7F;
constexpr std::uint64_t kHigh = 0x8080'8080'8080'8080;

std::uint64_t loadWord(const char* at)
{
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The high bit of every byte of word that is 0, and of no other.
constexpr std::uint64_t zeroBytes(std::uint64_t word)
{
    return ~(((word & kLow7) + kLow7) | word) & kHigh;
}

// The high bit of every byte of word that is CR or LF.
constexpr std::uint64_t lineEnds(std::uint64_t word)
{
    return zeroBytes(word ^ (kOnes * '\n')) | zeroBytes(word ^ (kOnes * '\r'));
}

// The place in memory of the first byte marked in a mask of specialBytes, and the mask without it.
constexpr std::size_t firstByte(std::uint64_t mask)
{
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<std::size_t>(std::countr_zero(mask)) / 8;
    else
        return static_cast<std::size_t>(std::countl_zero(mask)) / 8;
}

constexpr std::uint64_t withoutFirstByte(std::uint64_t mask)
{
    if constexpr (std::endian::native == std::endian::little)
        return mask & (mask - 1);
    else
        return mask & ~(std::uint64_t{1} << (63 - std::countl_zero(mask)));
}

} // namespace

ReservedMemory::~ReservedMemory()
{
    release();
}

ReservedMemory::ReservedMemory(ReservedMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr))
    , reserved_(std::exchange(other.reserved_, 0))
    , committed_(std::exchange(other.committed_, 0))
{
}

ReservedMemory& ReservedMemory::operator=(ReservedMemory&& other) noexcept
{
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        reserved_ = std::exchange(other.reserved_, 0);
        committed_ = std::exchange(other.committed_, 0);
    }
    return *this;
}

bool ReservedMemory::reserve(std::size_t bytes)
{
    release();
    if (bytes == 0)
        return true;
    const std::size_t size = roundUpToPage(bytes);
    // Only address space: no memory is charged for it until a part is committed.
    void* at = ::mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (at == MAP_FAILED)
        return false;
    data_ = static_cast<char*>(at);
    reserved_ = size;
    return true;
}

bool ReservedMemory::commit(std::size_t bytes)
{
    if (bytes <= committed_)
        return true;
    if (bytes > reserved_)
        return false;
    const std::size_t size = roundUpToPage(bytes);
    if (::mprotect(data_ + committed_, size - committed_, PROT_READ | PROT_WRITE) != 0)
        return false;
    committed_ = size;
    return true;
}

void ReservedMemory::trim(std::size_t bytes)
{
    const std::size_t keep = roundUpToPage(bytes);
    if (keep == 0) {
        release();
        return;
    }
    if (keep >= reserved_)
        return;
    ::munmap(data_ + keep, reserved_ - keep);
    reserved_ = keep;
    committed_ = std::min(committed_, keep);
}

void ReservedMemory::release()
{
    if (data_ != nullptr)
        ::munmap(data_, reserved_);
    data_ = nullptr;
    reserved_ = 0;
    committed_ = 0;
}

Dictionary::Dictionary(Dictionary&& other) noexcept
    : text_(std::move(other.text_))
    , textUsed_(std::exchange(other.textUsed_, 0))
    , lines_(std::move(other.lines_))
    , lineCount_(std::exchange(other.lineCount_, 0))
    , bucketCounts_(std::exchange(other.bucketCounts_, {}))
    , lastLetter_(std::exchange(other.lastLetter_, 0))
    , lettersInOrder_(std::exchange(other.lettersInOrder_, true))
    , firstOther_(std::exchange(other.firstOther_, kNone))
{
}

Dictionary& Dictionary::operator=(Dictionary&& other) noexcept
{
    if (this != &other) {
        text_ = std::move(other.text_);
        textUsed_ = std::exchange(other.textUsed_, 0);
        lines_ = std::move(other.lines_);
        lineCount_ = std::exchange(other.lineCount_, 0);
        bucketCounts_ = std::exchange(other.bucketCounts_, {});
        lastLetter_ = std::exchange(other.lastLetter_, 0);
        lettersInOrder_ = std::exchange(other.lettersInOrder_, true);
        firstOther_ = std::exchange(other.firstOther_, kNone);
    }
    return *this;
}

void Dictionary::clear()
{
    *this = Dictionary();
}

bool Dictionary::releaseSome(std::size_t bytes)
{
    // The list is empty from the first call on; its pages go back from the end, lines first.
    lineCount_ = 0;
    textUsed_ = 0;
    bucketCounts_ = {};
    for (ReservedMemory* memory : {&lines_, &text_}) {
        // Address space never committed costs nothing to give back.
        if (memory->committed() <= bytes) {
            bytes -= memory->committed();
            memory->release();
        } else {
            memory->trim(memory->committed() - bytes);
            return false;
        }
    }
    clear();
    return true;
}

bool Dictionary::reserveFor(std::size_t textBytes)
{
    // One byte more than the text may hold, so that a read can tell a file too large.
    if (text_.reserve(textBytes + 1) && lines_.reserve(maxLinesIn(textBytes) * sizeof(Line)))
        return true;
    text_.release();
    lines_.release();
    return false;
}

bool Dictionary::addLine(std::string_view line)
{
    if (line.empty())
        return true;
    if (text_.reserved() == 0 && !reserveFor(kMaxTextBytes))
        return false;
    if (line.size() > kMaxTextBytes - textUsed_)
        return false;
    const std::size_t textEnd = textUsed_ + line.size();
    if (!text_.commit(std::min(std::max(textEnd, text_.committed() + kStepBytes), text_.reserved())) ||
        !lines_.commit(
            std::min(std::max((lineCount_ + 1) * sizeof(Line), lines_.committed() + kStepBytes), lines_.reserved())))
        return false;
    std::memcpy(text_.data() + textUsed_, line.data(), line.size());
    lines()[lineCount_++] = {static_cast<std::uint32_t>(textUsed_), static_cast<std::uint32_t>(line.size())};
    textUsed_ = textEnd;
    noteBucket(bucketOf(line));
    return true;
}

void Dictionary::trimToFit()
{
    text_.trim(textUsed_);
    lines_.trim(lineCount_ * sizeof(Line));
}

bool Dictionary::groupByFirstLetter(std::array<std::int32_t, 27>& index, const std::function<bool()>& goOn)
{
    std::array<std::size_t, 27> start{};
    std::size_t pos = 0;
    for (int k = 0; k < 27; ++k) {
        start[k] = pos;
        pos += bucketCounts_[k];
    }
    bool done = true;
    if (!lettersInOrder_)
        done = sortLines(start, goOn);
    else if (firstOther_ != kNone && firstOther_ < start[26])
        done = moveOthersLast(start, goOn);
    if (!done)
        return false;
    lettersInOrder_ = true;
    lastLetter_ = 0;
    for (int k = 0; k < 26; ++k) {
        if (bucketCounts_[k] > 0)
            lastLetter_ = k;
    }
    firstOther_ = bucketCounts_[26] > 0 ? start[26] : kNone;
    for (int k = 0; k < 27; ++k)
        index[k] = static_cast<std::int32_t>(start[k]);
    return true;
}

// Cut short in file order: the first lines placed are kept and the text past them dropped.
void Dictionary::keepFirst(std::size_t lines, std::uint32_t textEnd)
{
    lineCount_ = lines;
    textUsed_ = textEnd;
    trimToFit();
}

// Letters out of order: a stable counting sort of the line records into records of their own.
bool Dictionary::sortLines(std::array<std::size_t, 27>& start, const std::function<bool()>& goOn)
{
    ReservedMemory sorted;
    if (!sorted.reserve(lineCount_ * sizeof(Line)) || !sorted.commit(lineCount_ * sizeof(Line)))
        return false;
    Line* out = reinterpret_cast<Line*>(sorted.data());
    const Line* in = lines();
    const char* text = text_.data();
    std::array<std::size_t, 27> next = start;
    std::size_t placed = 0;
    while (placed < lineCount_) {
        const std::size_t stepEnd = std::min(lineCount_, placed + kGroupStepLines);
        for (; placed < stepEnd; ++placed) {
            const Line line = in[placed];
            const unsigned k = static_cast<unsigned char>(text[line.begin]) - unsigned{'a'};
            out[next[k < 26 ? k : 26]++] = line;
        }
        if (placed < lineCount_ && goOn && !goOn())
            break;
    }
    const std::uint32_t cutAt = placed < lineCount_ ? in[placed].begin : 0;
    releaseInSteps(lines_, goOn);
    lines_ = std::move(sorted);
    if (placed < lineCount_) {
        // Each letter's part moves down to close the gaps left by the lines not placed.
        std::size_t to = 0;
        for (int k = 0; k < 27; ++k) {
            const std::size_t n = next[k] - start[k];
            std::memmove(out + to, out + start[k], n * sizeof(Line));
            bucketCounts_[k] = n;
            start[k] = to;
            to += n;
        }
        keepFirst(placed, cutAt);
    }
    return true;
}

// Letters in order, with other lines among them: the letter lines close up in place and the
// others, held aside meanwhile, go after them.
bool Dictionary::moveOthersLast(std::array<std::size_t, 27>& start, const std::function<bool()>& goOn)
{
    ReservedMemory aside;
    const std::size_t others = bucketCounts_[26];
    if (!aside.reserve(others * sizeof(Line)) || !aside.commit(others * sizeof(Line)))
        return false;
    Line* held = reinterpret_cast<Line*>(aside.data());
    Line* all = lines();
    const char* text = text_.data();
    // Lines before the first other one stay where they are.
    std::size_t kept = firstOther_;
    std::size_t heldCount = 0;
    std::size_t read = firstOther_;
    while (read < lineCount_) {
        const std::size_t stepEnd = std::min(lineCount_, read + kGroupStepLines);
        for (; read < stepEnd; ++read) {
            const Line line = all[read];
            if (static_cast<unsigned char>(text[line.begin]) - unsigned{'a'} < 26)
                all[kept++] = line;
            else
                held[heldCount++] = line;
        }
        if (read < lineCount_ && goOn && !goOn())
            break;
    }
    if (read < lineCount_) {
        // The letter lines kept stand in letter order: where each letter begins among them is
        // found by halving.
        const std::uint32_t cutAt = all[read].begin;
        for (int k = 0; k < 27; ++k) {
            start[k] = static_cast<std::size_t>(
                std::partition_point(all, all + kept,
                                     [&](const Line& line) {
                                         return static_cast<int>(std::min(static_cast<unsigned char>(text[line.begin]) -
                                                                              unsigned{'a'},
                                                                          26u)) < k;
                                     }) -
                all);
            if (k > 0)
                bucketCounts_[k - 1] = start[k] - start[k - 1];
        }
        bucketCounts_[25] = kept - start[25];
        bucketCounts_[26] = heldCount;
        std::memcpy(all + kept, held, heldCount * sizeof(Line));
        keepFirst(kept + heldCount, cutAt);
        return true;
    }
    for (std::size_t copied = 0; copied < heldCount; copied += kGroupStepLines) {
        std::memcpy(all + kept + copied, held + copied, std::min(kGroupStepLines, heldCount - copied) * sizeof(Line));
        if (goOn)
            goOn(); // everything is placed: nothing left to cut
    }
    releaseInSteps(aside, goOn);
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
    else if (static_cast<std::uintmax_t>(st.st_size) > Dictionary::kMaxTextBytes)
        failed = {LoadResult::Status::TooLarge, 0};
    if (!failed.ok()) {
        ::close(fd);
        return failed;
    }
    fd_ = fd;
    sizeAtOpen_ = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    return {};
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
        if (!dict.text_.commit(std::min(dict.textUsed_ + kStepBytes, dict.text_.reserved())) ||
            dict.text_.committed() == dict.textUsed_) {
            fail(LoadResult::Status::CannotRead, ENOMEM);
            return false;
        }
    }
    const std::size_t room =
        std::min({dict.text_.committed() - dict.textUsed_, kStepBytes, Dictionary::kMaxTextBytes + 1 - dict.textUsed_});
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
        std::array<std::size_t, 27>& buckets = dict.bucketCounts_;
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
                        if (!dict.lines_.commit(
                                std::min(count * sizeof(Dictionary::Line) + kStepBytes, dict.lines_.reserved())) ||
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
                    ++buckets[bucket];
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
    dict.trimToFit();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

} // namespace quilbex
