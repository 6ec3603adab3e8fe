#include "engine/FileReplacement.h"

#include "WordListFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using quilbex::FileReplacement;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<unreadable>";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct stat statOf(const std::string& path)
{
    struct stat st
    {
    };
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

bool replace(const std::string& path, const std::string& text)
{
    FileReplacement r;
    return r.begin(path) && r.write(text.data(), text.size()) && r.commit();
}

// Runs body in a child process and returns its exit status (0 when body returned true), so that
// a test can kill a save part-way, limit file sizes or drop privileges without touching itself.
template <typename Body>
int inChild(Body body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(60); // a child that hangs dies instead of hanging the suite
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// Every row runs with the unnamed temporary and with the named one that stands in for it.
class FileReplacementTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override { FileReplacement::setUnnamedTemporaryAllowed(GetParam()); }
    void TearDown() override { FileReplacement::setUnnamedTemporaryAllowed(true); }

    ScratchDir dir;
};

TEST_P(FileReplacementTest, ReplacesWholeAndLeavesNothingElse)
{
    const std::string file = dir.write("words.txt", std::string(10000, 'x'));
    ASSERT_TRUE(replace(file, "abc\r\nacb"));
    EXPECT_EQ(readFile(file), "abc\r\nacb");
    ASSERT_TRUE(replace(dir.path("new.txt"), "new"));
    EXPECT_EQ(readFile(dir.path("new.txt")), "new");
    EXPECT_EQ(entries(dir.path("")), (std::vector<std::string>{"new.txt", "words.txt"}));
    EXPECT_EQ(FileReplacement::pending(), 0);
}

// Save A begins, save B of the same file begins later and takes effect first: A, finishing last,
// must not bring its older words back. Saves of another file are not held back by either.
TEST_P(FileReplacementTest, ALaterSaveOfTheSameFileAlwaysWins)
{
    const std::string file = dir.write("words.txt", "the first words");
    const std::string other = dir.path("other.txt");
    FileReplacement a;
    ASSERT_TRUE(a.begin(file));
    ASSERT_TRUE(a.write("older words", 11));
    FileReplacement elsewhere;
    ASSERT_TRUE(elsewhere.begin(other));
    ASSERT_TRUE(elsewhere.write("other", 5));
    FileReplacement b;
    ASSERT_TRUE(b.begin(file));
    ASSERT_TRUE(b.write("newer words", 11));
    ASSERT_TRUE(b.commit());
    EXPECT_FALSE(b.superseded());
    EXPECT_TRUE(a.commit());
    EXPECT_TRUE(a.superseded());
    EXPECT_TRUE(elsewhere.commit());
    EXPECT_FALSE(elsewhere.superseded());
    EXPECT_EQ(readFile(file), "newer words");
    EXPECT_EQ(readFile(other), "other");
    EXPECT_EQ(entries(dir.path("")), (std::vector<std::string>{"other.txt", "words.txt"}));

    // In the order they began, each takes effect in turn.
    FileReplacement c;
    FileReplacement d;
    ASSERT_TRUE(c.begin(file) && c.write("c", 1));
    ASSERT_TRUE(d.begin(file) && d.write("d", 1));
    ASSERT_TRUE(c.commit());
    EXPECT_EQ(readFile(file), "c");
    ASSERT_TRUE(d.commit());
    EXPECT_EQ(readFile(file), "d");
}

TEST_P(FileReplacementTest, AnAbandonedSaveLeavesTheFileAndNothingElse)
{
    const std::string file = dir.write("words.txt", "old");
    {
        FileReplacement r;
        ASSERT_TRUE(r.begin(file));
        ASSERT_TRUE(r.write("new", 3));
        EXPECT_EQ(FileReplacement::pending(), 1);
    } // destroyed uncommitted
    EXPECT_EQ(FileReplacement::pending(), 0);
    EXPECT_EQ(readFile(file), "old");
    EXPECT_EQ(entries(dir.path("")), std::vector<std::string>{"words.txt"});
}

// The folder is renamed while the words are written: nothing is left in it either way, and a
// save that goes on lands beside the file it replaces.
TEST_P(FileReplacementTest, AFolderRenamedMidSaveKeepsNoStrayFile)
{
    std::filesystem::create_directory(dir.path("a"));
    const std::string file = dir.write("a/words.txt", "old");
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "abandoned");
        FileReplacement r;
        ASSERT_TRUE(r.begin(file));
        ASSERT_TRUE(r.write("new", 3));
        std::filesystem::rename(dir.path("a"), dir.path("b"));
        if (commit) {
            EXPECT_TRUE(r.commit());
        } else {
            r.abandon();
        }
        EXPECT_EQ(entries(dir.path("b")), std::vector<std::string>{"words.txt"});
        EXPECT_EQ(readFile(dir.path("b/words.txt")), commit ? "new" : "old");
        std::filesystem::rename(dir.path("b"), dir.path("a"));
    }
}

TEST_P(FileReplacementTest, KeepsOwnerGroupAndModeButNoSetIdBits)
{
    const std::string file = dir.write("words.txt", "old");
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file another owner";
    ASSERT_EQ(::chown(file.c_str(), 1234, 5678), 0);
    ASSERT_EQ(::chmod(file.c_str(), 06754), 0);
    ASSERT_TRUE(replace(file, "new"));
    const struct stat st = statOf(file);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
    EXPECT_EQ(st.st_mode & 07777, 0754u);
    EXPECT_EQ(readFile(file), "new");
}

TEST_P(FileReplacementTest, AFileWithOtherLinksIsReplacedUnderItsOwnNameOnly)
{
    const std::string file = dir.write("words.txt", "old");
    ASSERT_EQ(::link(file.c_str(), dir.path("copy.txt").c_str()), 0);
    ASSERT_TRUE(replace(file, "new"));
    EXPECT_EQ(readFile(file), "new");
    EXPECT_EQ(readFile(dir.path("copy.txt")), "old");
    EXPECT_EQ(statOf(file).st_nlink, 1u);
}

TEST_P(FileReplacementTest, ASymbolicLinkStaysAndItsTargetGetsTheText)
{
    const std::string target = dir.write("target.txt", "old");
    ASSERT_EQ(::symlink("target.txt", dir.path("link.txt").c_str()), 0);
    ASSERT_TRUE(replace(dir.path("link.txt"), "new"));
    EXPECT_TRUE(S_ISLNK(statOf(dir.path("link.txt")).st_mode));
    EXPECT_EQ(readFile(target), "new");
}

// A pipe, a device or a socket is no file to replace: refused before anything is written, and
// still what it was.
TEST_P(FileReplacementTest, RefusesWhatIsNoRegularFile)
{
    const std::string fifo = dir.path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string socketPath = dir.path("socket");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    for (const std::string& path : {fifo, socketPath, std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        const mode_t before = statOf(path).st_mode;
        FileReplacement r;
        EXPECT_FALSE(r.begin(path));
        EXPECT_EQ(r.failure(), FileReplacement::Failure::NotRegularFile);
        EXPECT_EQ(statOf(path).st_mode, before);
    }
    ::close(sock);
    EXPECT_EQ(entries(dir.path("")), (std::vector<std::string>{"fifo", "socket"}));
    EXPECT_EQ(FileReplacement::pending(), 0);
}

TEST_P(FileReplacementTest, ANameTheSystemRefusesFailsBeforeAnythingIsWritten)
{
    FileReplacement r;
    EXPECT_FALSE(r.begin(dir.path(std::string(256, 'w'))));
    EXPECT_EQ(r.error(), ENAMETOOLONG);
    EXPECT_EQ(FileReplacement::pending(), 0);
    FileReplacement folder;
    EXPECT_FALSE(folder.begin(dir.path("")));
    EXPECT_EQ(folder.error(), EISDIR);
    FileReplacement missing;
    EXPECT_FALSE(missing.begin(dir.path("missing/words.txt")));
    EXPECT_EQ(missing.error(), ENOENT);
    EXPECT_TRUE(entries(dir.path("")).empty());
}

INSTANTIATE_TEST_SUITE_P(FileReplacement, FileReplacementTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& row) {
                             return std::string(row.param ? "Unnamed" : "Named");
                         });

class FileReplacementFaultTest : public ::testing::Test
{
protected:
    ScratchDir dir;
};

// Killed outright part-way through, a save leaves the old file and no stray temporary.
TEST_F(FileReplacementFaultTest, KilledMidSaveLeavesNothingBehind)
{
    const std::string file = dir.write("words.txt", "old");
    const int status = inChild([&] {
        FileReplacement r;
        const std::string chunk(1 << 20, 'w');
        if (!r.begin(file) || !r.write(chunk.data(), chunk.size()))
            return false;
        ::raise(SIGKILL);
        return true;
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(readFile(file), "old");
    EXPECT_EQ(entries(dir.path("")), std::vector<std::string>{"words.txt"});
}

// The folder takes no new file but the file is writable: the text is written in place. Root
// may write anywhere, so it gives up its rights in the child first.
TEST_F(FileReplacementFaultTest, AFolderThatTakesNoNewFileIsWrittenInPlace)
{
    std::filesystem::create_directory(dir.path("locked"));
    const std::string file = dir.write("locked/words.txt", std::string(5000, 'o'));
    const ino_t inode = statOf(file).st_ino;
    const bool root = ::geteuid() == 0;
    const uid_t nobody = 65534;
    if (root) {
        ASSERT_EQ(::chmod(dir.path("").c_str(), 0755), 0);
        ASSERT_EQ(::chown(file.c_str(), nobody, nobody), 0);
    }
    ASSERT_EQ(::chmod(dir.path("locked").c_str(), 0555), 0);
    const int status = inChild([&] {
        if (root && (::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            return false;
        FileReplacement r;
        const std::string text = "abc\r\nacb";
        return r.begin(file) && r.method() == FileReplacement::Method::InPlace && r.reserve(text.size()) &&
            r.write(text.data(), text.size()) && r.commit();
    });
    ::chmod(dir.path("locked").c_str(), 0755);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(readFile(file), "abc\r\nacb");
    EXPECT_EQ(statOf(file).st_ino, inode);
    EXPECT_EQ(entries(dir.path("locked")), std::vector<std::string>{"words.txt"});
}

// Written in place on a disk that cannot take the new text: the reservation fails and the old
// text is untouched.
TEST_F(FileReplacementFaultTest, InPlaceOnAFullDiskFailsBeforeTheOldTextIsTouched)
{
    std::filesystem::create_directory(dir.path("locked"));
    const std::string old(5000, 'o');
    const std::string file = dir.write("locked/words.txt", old);
    const bool root = ::geteuid() == 0;
    const uid_t nobody = 65534;
    if (root) {
        ASSERT_EQ(::chmod(dir.path("").c_str(), 0755), 0);
        ASSERT_EQ(::chown(file.c_str(), nobody, nobody), 0);
    }
    ASSERT_EQ(::chmod(dir.path("locked").c_str(), 0555), 0);
    const int status = inChild([&] {
        if (root && (::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            return false;
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_IGN);
        FileReplacement r;
        const std::string text(1 << 20, 'n');
        if (!r.begin(file) || r.method() != FileReplacement::Method::InPlace)
            return false;
        // Refused at the reservation, and never written.
        return !r.reserve(text.size()) && r.error() == EFBIG;
    });
    ::chmod(dir.path("locked").c_str(), 0755);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(readFile(file), old);
    EXPECT_EQ(statOf(file).st_size, static_cast<off_t>(old.size()));
}

} // namespace
