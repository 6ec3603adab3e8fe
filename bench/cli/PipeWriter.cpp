// The floor quilbex-cli is measured against: a program that does nothing but write bytes into
// standard output, in 1 MiB blocks, with the pipe made 1 MiB as quilbex-cli makes it.
//   pipe_writer BYTES          the same 1 MiB block again and again (lines of letters)
//   pipe_writer --fresh BYTES  a fresh buffer of BYTES filled first, then written
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;

bool writeAll(const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, data, std::min(size, kBlock));
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void fillLines(char* data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        data[i] = i % 11 == 10 ? '\n' : static_cast<char>('a' + i % 26);
}

} // namespace

int main(int argc, char** argv)
{
    const bool fresh = argc == 3 && std::strcmp(argv[1], "--fresh") == 0;
    if (argc != 2 && !fresh) {
        std::fprintf(stderr, "usage: pipe_writer [--fresh] BYTES\n");
        return 2;
    }
    const std::size_t total = std::strtoull(argv[argc - 1], nullptr, 10);
    fcntl(STDOUT_FILENO, F_SETPIPE_SZ, static_cast<int>(kBlock));
    if (fresh) {
        const std::unique_ptr<char[]> buffer(new char[total]);
        fillLines(buffer.get(), total);
        return writeAll(buffer.get(), total) ? 0 : 1;
    }
    const std::unique_ptr<char[]> block(new char[kBlock]);
    fillLines(block.get(), kBlock);
    for (std::size_t left = total; left > 0;) {
        const std::size_t n = std::min(left, kBlock);
        if (!writeAll(block.get(), n))
            return 1;
        left -= n;
    }
    return 0;
}
