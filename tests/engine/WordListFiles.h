#pragma once

#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

// A scratch folder for one test's word lists, removed with everything in it afterwards.
class ScratchDir
{
public:
    ScratchDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quilbex-dict-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "cannot make a scratch folder";
        path_ = pattern;
    }
    ~ScratchDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string path(const std::string& name) const { return (path_ / name).string(); }

    // Writes bytes exactly as given and returns the file's path.
    std::string write(const std::string& name, std::string_view bytes) const
    {
        const std::string file = path(name);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        EXPECT_TRUE(out.good()) << "cannot write " << file;
        return file;
    }

    std::string writeLines(const std::string& name, const std::vector<std::string>& lines,
                           std::string_view eol = "\n") const
    {
        std::string bytes;
        for (const std::string& line : lines) {
            bytes += line;
            bytes += eol;
        }
        return write(name, bytes);
    }

private:
    std::filesystem::path path_;
};

inline quilbex::LoadResult loadFile(quilbex::Engine& engine, const std::string& file)
{
    engine.cdLoadDict.FileName = file;
    return engine.btnLoadDictClick();
}

inline std::vector<std::string> dictionaryLines(const quilbex::Engine& engine)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < engine.strDictionary.size(); ++i)
        out.emplace_back(engine.strDictionary[i]);
    return out;
}

// Where each letter's lines begin in a list grouped in letter order (every line starting with
// "a" to "z"): the first line of that letter, or for a missing letter the first line of a later
// one; entry 26 is the line count.
inline std::array<std::int32_t, 27> indexOfGroupedList(const std::vector<std::string>& lines)
{
    std::array<std::int32_t, 27> index{};
    for (int k = 26; k >= 0; --k) {
        index[k] = k == 26 ? static_cast<std::int32_t>(lines.size()) : index[k + 1];
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i][0] == 'a' + k) {
                index[k] = static_cast<std::int32_t>(i);
                break;
            }
        }
    }
    return index;
}

// n distinct lowercase words in letter groups, the groups in letter order, every letter present
// once n reaches 26.
inline std::vector<std::string> groupedWords(int n)
{
    std::vector<std::string> words;
    for (int k = 0; k < 26; ++k) {
        const int inGroup = n / 26 + (k < n % 26 ? 1 : 0);
        for (int j = 0; j < inGroup; ++j) {
            std::string w(1, static_cast<char>('a' + k));
            for (int v = j; v > 0 || w.size() < 3; v /= 26)
                w += static_cast<char>('a' + v % 26);
            words.push_back(w);
        }
    }
    return words;
}
