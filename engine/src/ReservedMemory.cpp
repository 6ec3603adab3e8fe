/*
 * Manages one anonymous mapping: reserve takes page-rounded address space with no access, and
 * commit makes a growing prefix of it readable and writable, optionally touching the new pages at
 * once. Until reserve succeeds, reserved_ is zero and any nonzero commit fails. trim gives back
 * the tail of the reservation, and release unmaps everything and zeroes all three fields. A move
 * hands the mapping over and leaves the source empty, so only one object ever unmaps it.
 */
#include "engine/ReservedMemory.h"

#include <algorithm>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace quilbex {

namespace {

std::size_t pageSize()
{
    // Asked once; later calls reuse the stored value.
    static const std::size_t size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

std::size_t roundUpToPage(std::size_t bytes)
{
    const std::size_t page = pageSize();
    // With 4096-byte pages, 5000 becomes (5000 + 4095) / 4096 * 4096 = 8192; 0 stays 0.
    return (bytes + page - 1) / page * page;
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
    // Any earlier mapping goes first, so a failed reserve leaves the object empty, not holding the
    // old range.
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

bool ReservedMemory::commit(std::size_t bytes, bool populate)
{
    // committed_ is a high-water mark: a smaller request succeeds and changes nothing.
    if (bytes <= committed_)
        return true;
    if (bytes > reserved_)
        return false;
    // reserved_ is a page multiple and bytes is at most reserved_, so the rounded size never
    // passes the reservation.
    const std::size_t size = roundUpToPage(bytes);
    if (::mprotect(data_ + committed_, size - committed_, PROT_READ | PROT_WRITE) != 0)
        return false;
    const std::size_t from = committed_;
    committed_ = size;
    if (populate)
        this->populate(from, size - from);
    return true;
}

void ReservedMemory::populate(std::size_t from, std::size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    const std::size_t begin = from / pageSize() * pageSize();
    // Widened to whole pages but clamped to committed_, so pages still without access are never
    // touched.
    const std::size_t end = std::min(roundUpToPage(from + bytes), committed_);
    // A system without it (before Linux 5.14) makes the pages present as they are touched.
    if (begin < end)
        ::madvise(data_ + begin, end - begin, MADV_POPULATE_WRITE);
#else
    static_cast<void>(from);
    static_cast<void>(bytes);
#endif
}

void ReservedMemory::trim(std::size_t bytes)
{
    const std::size_t keep = roundUpToPage(bytes);
    // trim(0) frees the whole mapping, not just a tail.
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

} // namespace quilbex
