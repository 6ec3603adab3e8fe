#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quilbex {

// A loaded word list: the bytes of all lines in one buffer, and where each line lies in it.
// Grouping the lines by first letter moves only the line records, never the bytes.
class Dictionary
{
public:
    Dictionary() = default;
    Dictionary(Dictionary&& other) noexcept;
    Dictionary& operator=(Dictionary&& other) noexcept;

    std::size_t size() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    std::string_view operator[](std::size_t i) const
    {
        return std::string_view(bytes_.get() + lines_[i].begin, lines_[i].length);
    }
    // Drops every line and gives the memory back.
    void clear();

    // Building by hand: lines are added in the order they should be kept; an empty line is
    // not a word and is left out.
    void reserve(std::size_t lines, std::size_t bytes);
    void addLine(std::string_view line);

    // Orders the lines by first letter, "a" to "z", keeping the order within a letter; lines
    // that begin with anything else go after the "z" lines. Fills index with where each
    // letter's lines begin; index[26] is the end of the "z" lines. A letter that begins no
    // line gets an empty range. False, with nothing changed, when memory runs out.
    bool groupByFirstLetter(std::array<std::int32_t, 27>& index);

    // The bucket a line falls in: 0 to 25 for "a" to "z", 26 for anything else.
    static int bucketOf(std::string_view line)
    {
        const unsigned k = static_cast<unsigned char>(line[0]) - unsigned{'a'};
        return k < 26 ? static_cast<int>(k) : 26;
    }

private:
    friend class WordListReader;

    struct Line
    {
        std::size_t begin;
        std::size_t length;
    };

    char* spaceFor(std::size_t bytes); // room for that many more bytes at bytesUsed_
    void grow(std::size_t minCapacity);
    void shrinkToFit();
    void noteLine(std::size_t begin, std::size_t length);

    std::unique_ptr<char[]> bytes_;
    std::size_t bytesUsed_ = 0;
    std::size_t bytesCapacity_ = 0;
    std::vector<Line> lines_;
    std::array<std::size_t, 27> bucketCounts_{};
    int lastBucket_ = 0;
    bool grouped_ = true; // the lines came in bucket order, so grouping has nothing to move
};

// How a load ended; the window words it for the user.
//  - CannotOpen: the file could not be opened (systemError from the system: ENOENT, EACCES...),
//    or it is not a regular file: EISDIR for a folder, ENODEV for a device, pipe or socket.
//  - CannotRead: reading failed part-way (systemError from the system, ENOMEM when the list
//    does not fit in memory).
// On either failure the dictionary loaded before stays loaded.
struct LoadResult
{
    enum class Status { Loaded, CannotOpen, CannotRead };
    Status status = Status::Loaded;
    int systemError = 0; // errno of the failure, 0 when loaded
    bool ok() const { return status == Status::Loaded; }
};

// Reads a word list from a file into a Dictionary one line at a time, out of large blocks, so
// that a caller can stop between any two lines. A line ends at CR LF, CR or LF; empty lines
// are skipped.
class WordListReader
{
public:
    WordListReader() = default;
    ~WordListReader();
    WordListReader(const WordListReader&) = delete;
    WordListReader& operator=(const WordListReader&) = delete;

    // Opens path for reading. Never blocks (a pipe without a writer included) and refuses
    // anything but a regular file.
    LoadResult open(const std::string& path);

    // Adds the file's next non-empty line to dict. False at the end of the file or on a read
    // error, which result() then names.
    bool readLine(Dictionary& dict);

    // Ends reading: drops bytes read past the last line taken and closes the file.
    void finish(Dictionary& dict);

    const LoadResult& result() const { return result_; }

private:
    bool readBlock(Dictionary& dict);

    int fd_ = -1;
    std::size_t sizeHint_ = 0;
    std::size_t lineStart_ = 0; // start of the line being scanned, in dict's bytes
    std::size_t scan_ = 0;
    bool started_ = false;
    bool atEnd_ = false;
    LoadResult result_;
};

} // namespace quilbex
