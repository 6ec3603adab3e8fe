#pragma once

// The word-list benchmarks' yardstick: the whole file read with read() into bytes, then cut into
// views at CR or LF, skipping empty lines, with nothing else going on. Empty when the file cannot
// be opened.

#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

inline std::vector<std::string_view> readAndSplit(const std::string& file, std::string& bytes)
{
    std::vector<std::string_view> lines;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0)
        return lines;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return lines;
    }
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            if (i > start)
                lines.emplace_back(bytes.data() + start, i - start);
            start = i + 1;
        }
    }
    if (start < bytes.size())
        lines.emplace_back(bytes.data() + start, bytes.size() - start);
    return lines;
}
