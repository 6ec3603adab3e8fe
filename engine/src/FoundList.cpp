#include "engine/FoundList.h"

namespace quilbex {

void FoundList::discard()
{
    std::string().swap(text_);
    count_ = 0;
}

std::vector<std::string> FoundList::words() const
{
    std::vector<std::string> out;
    if (count_ == 0)
        return out;
    out.reserve(static_cast<std::size_t>(count_));
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text_.find("\r\n", start);
        if (end == std::string::npos) {
            out.emplace_back(text_.substr(start));
            break;
        }
        out.emplace_back(text_.substr(start, end - start));
        start = end + 2;
    }
    return out;
}

} // namespace quilbex
