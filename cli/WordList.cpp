/*
 * Loads the word list from a named file, from standard input or from the default path, and turns
 * any failure into one Failure message. WordListReader opens or adopts the source, and only a
 * successful open goes on to quilbex::loadWordList. The status of whichever step failed chooses
 * the wording.
 */
#include "WordList.h"

#include "Command.h"

#include "engine/WordListReader.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace quilbex::cli {

namespace {

std::string failureText(const std::string& file, const LoadResult& result)
{
    using Status = LoadResult::Status;
    switch (result.status) {
    case Status::Loaded:
        break;
    case Status::TooLarge:
        return "Cannot load the word list " + file + ": It is larger than 4 GiB, more than a word list can hold.";
    case Status::NotText:
        return "Cannot load the word list " + file + ": It is not a text file: it holds NUL bytes.";
    case Status::NoWords:
        return "Cannot load the word list " + file + ": It holds no words: it is empty or has only blank lines.";
    case Status::TooLittleMemory:
        // memoryAvailable is shown in MiB by shifting 20 bits: 3221225472 bytes shows as 3072 MiB.
        return "Cannot load the word list " + file + ": It needs more memory than this computer has free (" +
            std::to_string(result.memoryAvailable >> 20) + " MiB).";
    case Status::CannotOpen:
    case Status::CannotRead: {
        // The loader refuses devices and sockets with ENODEV, whose own text would puzzle.
        const std::string reason =
            result.systemError == ENODEV ? "It is not a regular file" : std::strerror(result.systemError);
        return (result.status == Status::CannotOpen ? "Cannot open the word list " : "Cannot read the word list ") +
            file + ": " + reason + ".";
    }
    }
    // Reached for Loaded, which gets an empty text.
    return {};
}

} // namespace

void loadWordList(const std::string& path, WordList& list)
{
    WordListReader reader;
    const bool fromInput = path == "-";
    const std::string file = fromInput ? "on standard input" : path.empty() ? kDefaultWordList : path;
    // Standard input is handed to the reader as a duplicate descriptor rather than STDIN_FILENO
    // itself.
    LoadResult result = fromInput ? reader.adopt(dup(STDIN_FILENO)) : reader.open(file);
    // Only a default list that does not exist gets the install hint; a named file that does not
    // exist gets the plain open error.
    if (!fromInput && path.empty() && result.status == LoadResult::Status::CannotOpen && result.systemError == ENOENT)
        throw Failure(std::string("there is no word list at ") + kDefaultWordList +
                      ": install one (Debian package wamerican, for example) or name one with --dictionary FILE");
    if (result.ok())
        result = quilbex::loadWordList(reader, list.dictionary, list.index);
    if (!result.ok())
        throw Failure(failureText(file, result));
}

} // namespace quilbex::cli
