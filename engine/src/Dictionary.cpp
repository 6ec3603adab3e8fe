#include "engine/Dictionary.h"

namespace quilbex {

void Dictionary::clear()
{
    std::string().swap(bytes_);
    std::vector<std::size_t>().swap(starts_);
}

void Dictionary::reserve(std::size_t lines, std::size_t bytes)
{
    bytes_.reserve(bytes);
    starts_.reserve(lines + 1);
}

void Dictionary::addLine(std::string_view line)
{
    if (starts_.empty())
        starts_.push_back(0);
    bytes_.append(line);
    starts_.push_back(bytes_.size());
}

} // namespace quilbex
