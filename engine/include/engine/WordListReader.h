#pragma once

#include "engine/Dictionary.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace quilbex {

// How a load ended; the window words it for the user.
//  - CannotOpen: the file could not be opened (systemError from the system: ENOENT, EACCES...),
//    or it is not a regular file: EISDIR for a folder, ENODEV for a device, pipe or socket.
//  - CannotRead: reading failed part-way (systemError from the system, ENOMEM when the list
//    does not fit in memory).
//  - TooLarge: the file holds more than Dictionary::kMaxTextBytes of text.
//  - NotText: the file holds a NUL byte, so it is not a text file.
//  - NoWords: the file was read to its end and holds no word: it is empty or has blank lines only.
//  - TooLittleMemory: the list would need more memory than the system has free
//    (memoryAvailable, in bytes): refused before its text is read, or as soon as its lines turn
//    out to need more, rather than left to the system's out-of-memory killer.
// On any failure the dictionary loaded before stays loaded.
struct LoadResult
{
    enum class Status { Loaded, CannotOpen, CannotRead, TooLarge, NotText, NoWords, TooLittleMemory };
    Status status = Status::Loaded;
    int systemError = 0; // errno of an open or read failure, 0 otherwise
    std::size_t memoryAvailable = 0; // with TooLittleMemory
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
    // Reads from fd, already open (standard input, say), which the reader closes when done. A
    // pipe or terminal is read too; a folder is refused.
    LoadResult adopt(int fd);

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

    // Ends reading: drops bytes read past the last line taken, counts the lines taken by first
    // letter into dict, gives back memory not used and closes the file.
    void finish(Dictionary& dict);

    const LoadResult& result() const { return result_; }

    // How much memory the system could still give, in bytes: MemAvailable from /proc/meminfo,
    // or no limit where that cannot be read. Tests put a probe of their own in its place
    // (nullptr puts the system's back).
    using MemoryProbe = std::size_t (*)();
    static void setMemoryProbe(MemoryProbe probe);
    static std::size_t memoryAvailable();

private:
    // False, with the load failed, when step more bytes would take the list past the memory that
    // was free when the load began.
    bool memoryFor(const Dictionary& dict, std::size_t step);
    bool readBlock(Dictionary& dict);
    void fail(LoadResult::Status status, int error = 0);

    int fd_ = -1;
    std::size_t sizeAtOpen_ = 0;
    std::size_t availableAtOpen_ = ~std::size_t{0};
    std::size_t lineStart_ = 0; // start of the line being split, in dict's text
    std::size_t scan_ = 0;
    bool started_ = false;
    bool atEnd_ = false;
    LoadResult result_;
    // The lines of each first letter, counted in four tables taken in turn until finish() adds
    // them up: lines of one letter follow each other in most lists, and a single counter would
    // make each line wait for the addition of the line before.
    std::array<std::array<std::uint32_t, 27>, 4> buckets_{};
};

// Loads a whole word list from an opened reader into dict, as Load Dictionary does but without
// stopping on the way: the lines in file order, at most 2^31 - 1 of them, then grouped by first
// letter into index. A list read to its end without a word is refused (NoWords). dict is left
// empty on a failure.
LoadResult loadWordList(WordListReader& reader, Dictionary& dict, std::array<std::int32_t, 27>& index);

} // namespace quilbex
