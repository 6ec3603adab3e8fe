#pragma once

#include "engine/Piece.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quilbex {

// Text that only grows, kept in pieces that never move: appending never copies what is already
// there, so growing to gigabytes costs no pause. A copy shares the pieces and keeps to the bytes
// there when it was made; the original may go on appending meanwhile (its new bytes lie beyond
// what the copy reads), also on another thread. Only the original is appended to.
class StoredText
{
public:
    void append(const char* data, std::size_t size);
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Memory held for the text.
    std::size_t allocatedBytes() const { return allocated_; }
    // Copies up to n bytes from position from into out; returns how many.
    std::size_t copy(std::size_t from, char* out, std::size_t n) const;
    std::string toString() const;

private:
    struct Piece
    {
        std::shared_ptr<char[]> bytes;
        std::size_t capacity;
        std::size_t start; // where the piece begins in the text
    };
    // Pieces grow from 4 KiB to 1 MiB each, so a short list stays small.
    static constexpr std::size_t kFirstPiece = std::size_t{4} << 10;
    static constexpr std::size_t kLargestPiece = std::size_t{1} << 20;

    std::vector<Piece> pieces_;
    std::size_t size_ = 0;
    std::size_t allocated_ = 0;
};

// The words of a finished run, frozen: either the arrangements to make again (the run's
// characters after a fixed start, with or without shorter words, and how many were recorded) or
// the stored text of words found in the dictionary. Copies are cheap and share the stored text,
// so a copy can be handed to another thread while the run's own list goes on changing.
class FoundWords
{
public:
    FoundWords() = default; // no words

    // The first count words of the arrangement search over characters with prefix already
    // placed, in the search's depth-first order.
    static FoundWords arrangements(std::string_view prefix, std::string_view characters, bool shorter,
                                   std::int64_t count);
    // text: the words joined by CR LF.
    static FoundWords stored(StoredText text, std::int64_t count);
    static FoundWords stored(std::string_view text, std::int64_t count);

    std::int64_t count() const { return count_; }
    bool empty() const { return count_ == 0; }

private:
    friend class FoundTextReader;

    bool generated_ = false;
    std::string prefix_;
    std::vector<std::string> characters_; // one Unicode code point each
    bool shorter_ = false;
    std::int64_t count_ = 0;
    StoredText text_;
};

// The text Save Output writes for a FoundWords, made piece by piece into the caller's buffer: the
// words in order, CR LF between them and none after the last. Arrangements are generated as they
// are read, so a list of millions of words costs no memory of its own.
class FoundTextReader
{
public:
    // Every read gets at least this much room: the longest word with its line break fits.
    static constexpr std::size_t kMinimumRoom = 1024;

    // How the words are separated: CR LF as Save Output writes them, or LF as a command line
    // tool prints them.
    enum class LineBreak { CrLf, Lf };

    explicit FoundTextReader(FoundWords words, LineBreak lineBreak = LineBreak::CrLf);

    // Writes the next bytes into buffer (capacity at least kMinimumRoom) and returns how many;
    // 0 once everything has been read.
    std::size_t read(char* buffer, std::size_t capacity);

    bool atEnd() const;
    // How far the reading has come, from 0 to 1.
    double progress() const;

    // The whole text at once; for small lists and checks.
    static std::string wholeText(const FoundWords& words);

private:
    std::size_t readStored(char* buffer, std::size_t capacity);
    std::size_t readGenerated(char* buffer, std::size_t capacity);
    bool nextNode();
    void place(int i);

    // The lowest levels of the search are written a whole subtree at a time.
    static constexpr int kBulkLevels = 5;

    FoundWords words_;
    std::int64_t left_ = 0; // arrangements still to come
    std::size_t breakLength_ = 2; // bytes of the line break
    std::size_t storedAt_ = 0;
    bool first_ = true;

    // The arrangement walk: which character stands at each depth, which are placed, and the word
    // built after a CR LF, with where each depth's word ends.
    std::vector<Piece> pieces_;
    std::size_t longest_ = 0; // the longest word with its line break
    std::uint64_t all_ = 0;
    std::uint64_t used_ = 0;
    int depth_ = 0;
    int n_ = 0;
    bool started_ = false;
    bool haveNode_ = false;
    bool skipSubtree_ = false;
    std::int64_t subtreeWords_[kBulkLevels + 1] = {};
    std::vector<std::uint8_t> chosen_;
    std::vector<std::size_t> end_; // end_[d]: bytes of the word at depth d, CR LF included
    std::vector<char> build_;
};

} // namespace quilbex
