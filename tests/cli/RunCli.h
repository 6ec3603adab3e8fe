#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

// Runs the built quilbex-cli with arguments and standard input, and collects what it wrote.
struct CliRun
{
    std::string out;
    std::string err;
    int status = -1; // exit status, or -1 when a signal ended it
    int signal = 0;
};

CliRun runCli(const std::vector<std::string>& args, const std::string& input = {});

// The same with standard output on the file at outPath (/dev/full, say); out stays empty.
CliRun runCliInto(const std::vector<std::string>& args, const std::string& outPath);

// Starts quilbex-cli with standard output on a pipe (read end in *out) and standard error on
// errFd (a pipe or a terminal); standard input is empty. The caller reads, then waits.
pid_t startCli(const std::vector<std::string>& args, int* out, int errFd);

// Waits for pid: its exit status, or -1 with *signal set when a signal ended it.
int waitCli(pid_t pid, int* signal);
