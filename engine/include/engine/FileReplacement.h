#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace quilbex {

// Replaces a file's content the way an editor's save does, in POSIX calls only:
//  - The new text goes to an unnamed temporary file in the target's folder (O_TMPFILE), linked in
//    under the target's name only at commit, so an interrupted save (a crash, kill -9, a folder
//    renamed meanwhile) leaves nothing behind. Where the filesystem cannot make unnamed files, a
//    named temporary with a short hidden name stands in and is removed on every failure.
//  - Saves of one file take effect in the order they began: a save that commits after a later
//    save of the same file has already committed is dropped, so the later one always wins.
//    Saves of different files never wait for each other.
//  - A replaced file keeps its owner and group where the system allows, and its mode without the
//    set-user-ID and set-group-ID bits. Its other hard links keep the old text.
//  - Where the folder cannot take a new file but the file itself is writable, the text is
//    written in place, after the room for it is reserved (fallocate), so a full disk fails
//    before the old text is touched. Such saves of one file run one after another; they change
//    the file itself, so its other hard links see the new text.
//  - A symbolic link is followed: the link stays and its target gets the text.
//  - A folder, FIFO, device or socket is refused, and a name the filesystem would refuse fails
//    at begin(), before any text is written.
// One object is used by one thread at a time; different objects may run on different threads.
class FileReplacement
{
public:
    enum class Method { None, UnnamedTemporary, NamedTemporary, InPlace };
    enum class Failure { None, System, NotRegularFile };

    FileReplacement() = default;
    ~FileReplacement(); // abandons a replacement not committed
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Prepares to replace path. False, with failure() and error() saying why, when it cannot.
    bool begin(const std::string& path);
    // Writing in place needs the text's size before the first byte is written; the other
    // methods need nothing.
    bool needsSize() const { return method_ == Method::InPlace; }
    // Reserves room for size bytes in place; false when the disk cannot hold them.
    bool reserve(std::uint64_t size);
    bool write(const char* data, std::size_t size);
    // Makes the text the file's content. A save overtaken by a later save of the same file
    // succeeds without touching it (superseded() then says so).
    bool commit();
    // Drops the new text; the file stays as it was. Not possible once writing in place began.
    void abandon();

    Method method() const { return method_; }
    // Writing in place has begun: the old text is being overwritten, so the save must finish.
    bool pastReturn() const { return method_ == Method::InPlace && written_ > 0; }
    bool superseded() const { return superseded_; }
    Failure failure() const { return failure_; }
    int error() const { return error_; } // errno of a System failure
    // The file the text goes to: path with symbolic links followed.
    const std::string& target() const { return target_; }

    // How many replacements have begun and are neither committed nor abandoned, in this process.
    static int pending();
    // Tests turn unnamed temporaries off to reach the named fallback on any filesystem.
    static void setUnnamedTemporaryAllowed(bool allowed);

private:
    bool fail(int error, Failure failure = Failure::System);
    bool openTemporary(bool targetExists);
    bool openNamed(std::uint32_t mode);
    bool linkIn();
    void closeAll();
    void restoreSize();

    std::string target_;
    std::string folder_;
    std::string name_;
    std::string temporaryName_; // the named temporary, once it has a name in the folder
    int dirFd_ = -1;
    int fd_ = -1;
    Method method_ = Method::None;
    Failure failure_ = Failure::None;
    int error_ = 0;
    bool targetExisted_ = false;
    bool counted_ = false;
    bool superseded_ = false;
    std::uint64_t written_ = 0;
    std::uint64_t writebackFrom_ = 0; // where the text not yet sent toward the disk starts
    std::uint64_t originalSize_ = 0;
    bool grown_ = false; // an in-place file grew for the reservation
    std::uint64_t ticket_ = 0;
    std::string key_; // the folder's device and inode, and the name
    std::shared_ptr<std::mutex> inPlace_; // held while writing in place
};

} // namespace quilbex
