#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quilbex {

// Address space reserved once and made usable in steps as it fills: the memory never moves, so
// growing never copies and never needs twice the room; what is never touched costs nothing.
class ReservedMemory
{
public:
    ReservedMemory() = default;
    ~ReservedMemory();
    ReservedMemory(ReservedMemory&& other) noexcept;
    ReservedMemory& operator=(ReservedMemory&& other) noexcept;
    ReservedMemory(const ReservedMemory&) = delete;
    ReservedMemory& operator=(const ReservedMemory&) = delete;

    // Gives back what was held, then reserves room for bytes. False when there is no address
    // space for it.
    bool reserve(std::size_t bytes);
    // Makes the first bytes usable (rounded up to whole pages). False when memory runs out or
    // bytes is more than was reserved.
    bool commit(std::size_t bytes);
    // Gives back every page past the first bytes; nothing can be committed past them any more.
    void trim(std::size_t bytes);
    void release();

    char* data() const { return data_; }
    std::size_t reserved() const { return reserved_; }
    std::size_t committed() const { return committed_; }

private:
    char* data_ = nullptr;
    std::size_t reserved_ = 0;
    std::size_t committed_ = 0;
};

// A loaded word list: the bytes of all lines in one buffer, and where each line lies in it.
// Grouping the lines by first letter moves only the line records, never the bytes.
class Dictionary
{
public:
    // Where a line lies in the text: 8 bytes a line, which limits the text to 4 GiB.
    struct Line
    {
        std::uint32_t begin;
        std::uint32_t length;
    };
    // The most text a list may hold: every offset and length fits in 32 bits.
    static constexpr std::size_t kMaxTextBytes = 0xFFFF'FFFF;

    Dictionary() = default;
    Dictionary(Dictionary&& other) noexcept;
    Dictionary& operator=(Dictionary&& other) noexcept;

    std::size_t size() const { return lineCount_; }
    bool empty() const { return lineCount_ == 0; }
    std::string_view operator[](std::size_t i) const
    {
        const Line line = lines()[i];
        return std::string_view(text_.data() + line.begin, line.length);
    }
    // Drops every line and gives the memory back.
    void clear();
    // Drops every line and gives back at most about that much memory, so that freeing a list of
    // gigabytes can be spread out; true once all of it is back.
    bool releaseSome(std::size_t bytes);

    // The memory the list holds for its text and its line records.
    std::size_t bytesHeld() const { return text_.committed() + lines_.committed(); }

    // Building by hand: lines are added in the order they should be kept; an empty line is
    // not a word and is left out. False, with nothing added, when memory runs out.
    bool addLine(std::string_view line);

    // Orders the lines by first letter, "a" to "z", keeping the order within a letter; lines
    // that begin with anything else go after the "z" lines. Fills index with where each
    // letter's lines begin; index[26] is the end of the "z" lines. A letter that begins no
    // line gets an empty range. False, with nothing changed, when memory runs out.
    //
    // A list out of letter order is regrouped by counting, in steps: between steps it calls
    // goOn, which may let the window run; when goOn answers false the list is cut to the lines
    // (in file order) already placed, a first part of the list, and grouping ends there.
    bool groupByFirstLetter(std::array<std::int32_t, 27>& index, const std::function<bool()>& goOn = {});

    // The bucket a line falls in: 0 to 25 for "a" to "z", 26 for anything else.
    static int bucketOf(std::string_view line)
    {
        const unsigned k = static_cast<unsigned char>(line[0]) - unsigned{'a'};
        return k < 26 ? static_cast<int>(k) : 26;
    }

private:
    friend class WordListReader;

    const Line* lines() const { return reinterpret_cast<const Line*>(lines_.data()); }
    Line* lines() { return reinterpret_cast<Line*>(lines_.data()); }
    bool reserveFor(std::size_t textBytes); // address space for a list of at most that much text
    void trimToFit();

    ReservedMemory text_;
    std::size_t textUsed_ = 0;
    ReservedMemory lines_;
    std::size_t lineCount_ = 0;
    std::array<std::size_t, 27> bucketCounts_{};
    // How far the lines already stand grouped, so that grouping moves as little as it can: the
    // letter lines in letter order need only the other lines moved behind them.
    static constexpr std::size_t kNone = ~std::size_t{0};
    int lastLetter_ = 0;
    bool lettersInOrder_ = true;
    std::size_t firstOther_ = kNone; // the position of the first line that begins with no letter
    void noteBucket(int bucket)
    {
        ++bucketCounts_[bucket];
        if (bucket < 26) {
            lettersInOrder_ = lettersInOrder_ && bucket >= lastLetter_;
            lastLetter_ = bucket;
        } else if (firstOther_ == kNone) {
            firstOther_ = lineCount_ - 1;
        }
    }
    bool sortLines(std::array<std::size_t, 27>& start, const std::function<bool()>& goOn);
    bool moveOthersLast(std::array<std::size_t, 27>& start, const std::function<bool()>& goOn);
    void keepFirst(std::size_t lines, std::uint32_t textEnd);
};

// How a load ended; the window words it for the user.
//  - CannotOpen: the file could not be opened (systemError from the system: ENOENT, EACCES...),
//    or it is not a regular file: EISDIR for a folder, ENODEV for a device, pipe or socket.
//  - CannotRead: reading failed part-way (systemError from the system, ENOMEM when the list
//    does not fit in memory).
//  - TooLarge: the file holds more than Dictionary::kMaxTextBytes of text.
//  - NotText: the file holds a NUL byte, so it is not a text file.
//  - NoWords: the file was read to its end and holds no word: it is empty or has blank lines only.
// On any failure the dictionary loaded before stays loaded.
struct LoadResult
{
    enum class Status { Loaded, CannotOpen, CannotRead, TooLarge, NotText, NoWords };
    Status status = Status::Loaded;
    int systemError = 0; // errno of an open or read failure, 0 otherwise
    bool ok() const { return status == Status::Loaded; }
};

// Reads a word list from a file into a Dictionary in steps, so that a caller can yield and stop
// between any two of them. The text is read once, into memory sized from the file's size; a file
// that reports no size or grows while it is read takes more in bounded steps, never by copying.
// A line ends at CR LF, CR or LF; empty lines are skipped.
class WordListReader
{
public:
    WordListReader() = default;
    ~WordListReader();
    WordListReader(const WordListReader&) = delete;
    WordListReader& operator=(const WordListReader&) = delete;

    // Opens path for reading. Never blocks (a pipe without a writer included), refuses
    // anything but a regular file, and a file too large for a list.
    LoadResult open(const std::string& path);

    struct Progress
    {
        std::size_t lines = 0; // lines added
        std::size_t bytes = 0; // bytes read and split
    };
    // Adds the file's next lines to dict (an empty Dictionary at the first call), until
    // maxLines lines are added or maxBytes bytes have been split, or the file ends or fails.
    Progress readLines(Dictionary& dict, std::size_t maxLines, std::size_t maxBytes);

    // The file was read to its end, or reading failed (result() then says why).
    bool atEnd() const { return atEnd_; }

    // Ends reading: drops bytes read past the last line taken, gives back memory not used and
    // closes the file.
    void finish(Dictionary& dict);

    const LoadResult& result() const { return result_; }

private:
    bool readBlock(Dictionary& dict);
    void fail(LoadResult::Status status, int error = 0);

    int fd_ = -1;
    std::size_t sizeAtOpen_ = 0;
    std::size_t lineStart_ = 0; // start of the line being split, in dict's text
    std::size_t scan_ = 0;
    bool started_ = false;
    bool atEnd_ = false;
    LoadResult result_;
};

} // namespace quilbex
