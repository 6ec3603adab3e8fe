#pragma once

#include <cstddef>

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
    // bytes is more than was reserved. With populate, the new pages are made present at once,
    // in one call, rather than one fault at a time as they are first written: for memory about
    // to be filled whole.
    bool commit(std::size_t bytes, bool populate = false);
    // Makes the committed pages that hold bytes [from, from + bytes) present at once, in one
    // call, rather than one fault at a time as they are first written: for memory about to be
    // filled. Only a hint; nothing happens where the system cannot.
    void populate(std::size_t from, std::size_t bytes);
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

} // namespace quilbex
