#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quilbex {

// A loaded word list: every line's bytes in one buffer, with the offset where each line starts.
class Dictionary
{
public:
    std::size_t size() const { return starts_.empty() ? 0 : starts_.size() - 1; }
    bool empty() const { return size() == 0; }
    std::string_view operator[](std::size_t i) const
    {
        return std::string_view(bytes_).substr(starts_[i], starts_[i + 1] - starts_[i]);
    }
    // Drops every line and gives the memory back.
    void clear();

    // Building: lines are added in the order they should be kept.
    void reserve(std::size_t lines, std::size_t bytes);
    void addLine(std::string_view line);

private:
    std::string bytes_;
    std::vector<std::size_t> starts_; // size() + 1 entries once a line is in
};

// How a load ended; the window words it for the user.
struct LoadResult
{
    enum class Status { Loaded, CannotOpen, CannotRead };
    Status status = Status::Loaded;
    int systemError = 0; // errno of the failure, 0 when loaded
    bool ok() const { return status == Status::Loaded; }
};

} // namespace quilbex
