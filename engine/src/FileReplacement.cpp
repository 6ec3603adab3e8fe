#include "engine/FileReplacement.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <map>
#include <random>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quilbex {

namespace {

// How much written text is handed to the disk at a time while a save goes on.
constexpr std::uint64_t kWritebackStep = 8u << 20;

std::atomic<int> pendingCount{0};
std::atomic<bool> unnamedAllowed{true};

// What the saves of one file share: the order they began in, the last one that took effect,
// and the lock that keeps writers in place one after another.
struct Entry
{
    std::uint64_t lastTicket = 0;
    std::uint64_t lastCommitted = 0;
    std::shared_ptr<std::mutex> inPlace = std::make_shared<std::mutex>();
};

std::mutex registryMutex;

std::map<std::string, Entry>& registry()
{
    static std::map<std::string, Entry> entries;
    return entries;
}

// The file a name stands for: symbolic links followed, the link itself kept.
std::string followLinks(std::string path)
{
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer)
            return path;
        std::string to(buffer, static_cast<std::size_t>(n));
        if (to.front() != '/') {
            const std::size_t slash = path.rfind('/');
            to = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + to;
        }
        path = std::move(to);
    }
    return path;
}

// A short hidden name, well below any limit whatever the target's name is.
std::string temporaryName()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::string name = ".quilbex-";
    for (int i = 0; i < 8; ++i)
        name += kLetters[random() % (sizeof kLetters - 1)];
    return name;
}

bool writeAll(int fd, const char* data, std::size_t size, off_t offset, bool positioned, int* error)
{
    while (size > 0) {
        const ssize_t n = positioned ? ::pwrite(fd, data, size, offset) : ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *error = errno;
            return false;
        }
        if (n == 0) {
            *error = EIO;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

// A sync that the filesystem cannot do is no failure of the save.
bool syncData(int fd, int* error)
{
    if (::fdatasync(fd) == 0 || errno == EINVAL || errno == EROFS)
        return true;
    *error = errno;
    return false;
}

} // namespace

FileReplacement::~FileReplacement()
{
    abandon();
    if (dirFd_ >= 0)
        ::close(dirFd_);
}

int FileReplacement::pending()
{
    return pendingCount.load();
}

void FileReplacement::setUnnamedTemporaryAllowed(bool allowed)
{
    unnamedAllowed = allowed;
}

bool FileReplacement::fail(int error, Failure failure)
{
    error_ = error;
    failure_ = failure;
    closeAll();
    return false;
}

void FileReplacement::closeAll()
{
    if (grown_ && written_ == 0 && fd_ >= 0)
        restoreSize(); // abandoned after the reservation, before the first byte
    grown_ = false;
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    // The folder is reached through its descriptor, so a folder renamed meanwhile is no matter.
    if (!temporaryName_.empty()) {
        ::unlinkat(dirFd_, temporaryName_.c_str(), 0);
        temporaryName_.clear();
    }
    if (inPlace_) {
        inPlace_->unlock();
        inPlace_.reset();
    }
    if (counted_) {
        --pendingCount;
        counted_ = false;
    }
}

void FileReplacement::abandon()
{
    closeAll();
}

bool FileReplacement::begin(const std::string& path)
{
    if (path.empty())
        return fail(ENOENT);
    target_ = followLinks(path);
    const std::size_t slash = target_.rfind('/');
    folder_ = slash == std::string::npos ? "." : slash == 0 ? "/" : target_.substr(0, slash);
    name_ = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    if (name_.empty() || name_ == "." || name_ == "..")
        return fail(EISDIR);

    dirFd_ = ::open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirFd_ < 0)
        return fail(errno);
    struct stat dir;
    if (::fstat(dirFd_, &dir) != 0)
        return fail(errno);
    // A name the filesystem will refuse fails now, not after the text is written.
    const long nameMax = ::fpathconf(dirFd_, _PC_NAME_MAX);
    if (nameMax > 0 && name_.size() > static_cast<std::size_t>(nameMax))
        return fail(ENAMETOOLONG);

    struct stat old;
    std::uint32_t mode = 0666;
    if (::fstatat(dirFd_, name_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(old.st_mode))
            return fail(EISDIR);
        if (!S_ISREG(old.st_mode))
            return fail(ENODEV, Failure::NotRegularFile);
        targetExisted_ = true;
        mode = old.st_mode;
    } else if (errno != ENOENT) {
        return fail(errno);
    }

    key_ = std::to_string(dir.st_dev) + ':' + std::to_string(dir.st_ino) + '/' + name_;
    std::shared_ptr<std::mutex> inPlace;
    {
        std::lock_guard lock(registryMutex);
        Entry& entry = registry()[key_];
        ticket_ = ++entry.lastTicket;
        inPlace = entry.inPlace;
    }

    if (!openTemporary(targetExisted_)) {
        // The folder takes no new file, but the file itself may be writable: write in place.
        if (!targetExisted_ || (error_ != EACCES && error_ != EPERM))
            return false;
        const int fd = ::openat(dirFd_, name_.c_str(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return false; // the folder's reason stands
        struct stat now;
        if (::fstat(fd, &now) != 0 || !S_ISREG(now.st_mode)) {
            ::close(fd);
            return fail(ENODEV, Failure::NotRegularFile);
        }
        error_ = 0;
        failure_ = Failure::None;
        fd_ = fd;
        method_ = Method::InPlace;
        // One writer at a time: a later save of this file writes once the earlier one is done.
        inPlace->lock();
        inPlace_ = std::move(inPlace);
    }
    counted_ = true;
    ++pendingCount;
    if (method_ != Method::InPlace && targetExisted_) {
        // Owner and group where the system lets them be kept; the mode without set-ID bits.
        if (::fchown(fd_, old.st_uid, old.st_gid) != 0 && ::fchown(fd_, static_cast<uid_t>(-1), old.st_gid) != 0) {
            // Kept as this user's: nothing more can be done.
        }
        if (::fchmod(fd_, static_cast<mode_t>(mode & 01777)) != 0)
            return fail(errno);
    }
    return true;
}

bool FileReplacement::openTemporary(bool targetExists)
{
    // Owner-only until the old file's mode is set; a new file gets the mode new files get.
    const mode_t mode = targetExists ? 0600 : 0666;
    if (unnamedAllowed) {
        const int fd = ::openat(dirFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd >= 0) {
            // Linking it in goes through /proc; without it, the named temporary stands in.
            char proc[64];
            std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
            if (::access(proc, F_OK) == 0) {
                fd_ = fd;
                method_ = Method::UnnamedTemporary;
                return true;
            }
            ::close(fd);
        } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) {
            return fail(errno);
        }
    }
    return openNamed(mode);
}

bool FileReplacement::openNamed(std::uint32_t mode)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = temporaryName();
        const int fd = ::openat(dirFd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                static_cast<mode_t>(mode));
        if (fd >= 0) {
            fd_ = fd;
            temporaryName_ = name;
            method_ = Method::NamedTemporary;
            return true;
        }
        if (errno != EEXIST)
            return fail(errno);
    }
    return fail(EEXIST);
}

bool FileReplacement::reserve(std::uint64_t size)
{
    if (fd_ < 0 || method_ != Method::InPlace)
        return fd_ >= 0;
    struct stat st;
    if (::fstat(fd_, &st) != 0)
        return fail(errno);
    originalSize_ = static_cast<std::uint64_t>(st.st_size);
    if (size <= originalSize_)
        return true;
    // Blocks for the whole text before a byte of the old one is overwritten. The file grows to
    // the new size now, and is cut back should the save go no further.
    if (::fallocate(fd_, 0, 0, static_cast<off_t>(size)) != 0) {
        const int error = errno;
        if (error == EOPNOTSUPP || error == ENOSYS)
            return true; // the filesystem cannot reserve: the text goes in unreserved
        restoreSize();
        return fail(error);
    }
    grown_ = true;
    return true;
}

void FileReplacement::restoreSize()
{
    if (::ftruncate(fd_, static_cast<off_t>(originalSize_)) != 0) {
        // The old text is whole; only zeros past its end could stay.
    }
}

bool FileReplacement::write(const char* data, std::size_t size)
{
    if (fd_ < 0)
        return false;
    const bool inPlace = method_ == Method::InPlace;
    int error = 0;
    if (!writeAll(fd_, data, size, static_cast<off_t>(written_), inPlace, &error))
        return fail(error);
    written_ += size;
    // The disk starts on the text while the rest is still being made, rather than all of it at
    // the sync in commit(), which still makes it durable. A filesystem that cannot start early
    // is no failure.
    if (written_ - writebackFrom_ >= kWritebackStep) {
        ::sync_file_range(fd_, static_cast<off_t>(writebackFrom_), static_cast<off_t>(written_ - writebackFrom_),
                          SYNC_FILE_RANGE_WRITE);
        writebackFrom_ = written_;
    }
    return true;
}

bool FileReplacement::commit()
{
    if (fd_ < 0)
        return false;
    int error = 0;
    if (method_ == Method::InPlace) {
        // Whatever of the old text lies past the new end goes.
        grown_ = false;
        if (::ftruncate(fd_, static_cast<off_t>(written_)) != 0)
            return fail(errno);
        if (!syncData(fd_, &error))
            return fail(error);
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0)
            return fail(errno);
        std::lock_guard lock(registryMutex);
        Entry& entry = registry()[key_];
        entry.lastCommitted = std::max(entry.lastCommitted, ticket_);
        closeAll();
        return true;
    }
    // On disk before it takes the old file's place, so a crash leaves one or the other whole.
    if (!syncData(fd_, &error))
        return fail(error);
    std::lock_guard lock(registryMutex);
    Entry& entry = registry()[key_];
    if (entry.lastCommitted > ticket_) {
        // A later save of this file has already taken effect: this one must not undo it.
        superseded_ = true;
        closeAll();
        return true;
    }
    if (!linkIn())
        return false;
    entry.lastCommitted = ticket_;
    closeAll();
    return true;
}

bool FileReplacement::linkIn()
{
    if (method_ == Method::NamedTemporary) {
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0)
            return fail(errno);
        if (::renameat(dirFd_, temporaryName_.c_str(), dirFd_, name_.c_str()) != 0)
            return fail(errno);
        temporaryName_.clear();
        return true;
    }
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd_);
    // A new name takes the file at once; an existing one is replaced by a rename, which is atomic.
    if (!targetExisted_) {
        if (::linkat(AT_FDCWD, proc, dirFd_, name_.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            return fail(errno);
    }
    for (int attempt = 0;; ++attempt) {
        const std::string name = temporaryName();
        if (::linkat(AT_FDCWD, proc, dirFd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporaryName_ = name;
            break;
        }
        if (errno != EEXIST || attempt == 100)
            return fail(errno);
    }
    if (::renameat(dirFd_, temporaryName_.c_str(), dirFd_, name_.c_str()) != 0)
        return fail(errno);
    temporaryName_.clear();
    return true;
}

} // namespace quilbex
