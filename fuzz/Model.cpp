/*
 * Builds the expected results that the fuzz target compares the engine against. splitLines turns
 * file bytes into the lines that group orders by first letter and indexes. spellCheck walks a
 * Dictionary made this way, using its index, and marks which lines are recorded and where the
 * engine yields. chars and charAt split text into UTF-8 characters for arrangements, the
 * spell-check letter matching and outputBox.
 */
#include "Model.h"

#include <algorithm>

namespace model {

// A list is refused only when kRefuseNulAndWordless is set, and then for any NUL byte or for a
// file with no nonempty line.
bool loadRefused(std::string_view bytes, std::size_t lineCount)
{
    if (!kRefuseNulAndWordless)
        return false;
    return bytes.find('\0') != std::string_view::npos || lineCount == 0;
}

// CR, LF and CR LF each end a line, and empty lines are dropped, so "a\r\rb" gives "a" and "b".
std::vector<std::string> splitLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i; // CR LF is one line break
        if (!line.empty())
            lines.push_back(line);
        line.clear();
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

namespace {

// The line is never empty, because splitLines drops empty lines. Lowercase ASCII maps to 0-25;
// capitals, digits and multibyte first bytes all fall into group 26.
int groupOf(const std::string& line)
{
    const char c = line[0];
    return c >= 'a' && c <= 'z' ? c - 'a' : 26;
}

} // namespace

// Only the first count lines are grouped, which models a load stopped part-way. Each group keeps
// file order, and index[g] is where group g starts. For example, "b", "a2", "Z" gives a2, b, Z,
// with index[0]=0, index[1]=1, and index[2] through index[26] equal to 2.
Dictionary group(const std::vector<std::string>& fileLines, std::size_t count)
{
    Dictionary dict;
    for (int g = 0; g <= 26; ++g) {
        if (g < 26)
            dict.index[g] = static_cast<std::int32_t>(dict.lines.size());
        else
            dict.index[26] = static_cast<std::int32_t>(dict.lines.size());
        for (std::size_t i = 0; i < count; ++i) {
            if (groupOf(fileLines[i]) == g)
                dict.lines.push_back(fileLines[i]);
        }
    }
    return dict;
}

// A byte that starts no well-formed sequence, or a sequence cut off by the end of the text, counts
// as one invalid character. For example, C3 A9 is 2 valid bytes, but C3 at the end is 1 invalid
// byte.
std::size_t charAt(std::string_view text, std::size_t i, bool* valid)
{
    // The well-formed byte sequences of UTF-8, straight from the table of the Unicode standard.
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = at(i);
    std::size_t n = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (b < 0x80) {
        n = 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        if (b == 0xE0)
            lo = 0xA0;
        if (b == 0xED)
            hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0)
            lo = 0x90;
        if (b == 0xF4)
            hi = 0x8F;
    }
    bool ok = n > 0 && i + n <= text.size();
    for (std::size_t k = 1; ok && k < n; ++k) {
        const unsigned char c = at(i + k);
        ok = k == 1 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
    }
    *valid = ok;
    return ok ? n : 1;
}

std::vector<Char> chars(std::string_view text)
{
    std::vector<Char> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        bool valid;
        const std::size_t n = charAt(text, i, &valid);
        out.push_back({std::string(text.substr(i, n)), valid});
        i += n;
    }
    return out;
}

// With shorter, the result is the sum of n!/(n-k)! for k from 1 to n, otherwise n!. For n=3 that
// is 3+6+6=15, or 6 without shorter; n=0 gives 0.
std::int32_t potential(std::size_t n, bool shorter)
{
    std::int64_t total = 0;
    std::int64_t ordered = 1; // n (n-1) ... (n-k+1)
    for (std::size_t k = 1; k <= n; ++k) {
        ordered *= static_cast<std::int64_t>(n - k + 1);
        if (shorter || k == n)
            total += ordered;
    }
    return static_cast<std::int32_t>(total);
}

namespace {

// Search is depth-first by position, so equal characters repeat words ("aa" twice). With shorter,
// each prefix is recorded on entry, so "ab" gives a, ab, b, ba. Only full-length words are marked
// as yielding.
void arrange(const std::vector<Char>& cs, std::vector<bool>& used, std::string& build, std::size_t placed, bool shorter,
             std::vector<Word>& out)
{
    if (placed > 0 && shorter)
        out.push_back({build, false});
    for (std::size_t i = 0; i < cs.size(); ++i) {
        if (used[i])
            continue;
        const std::size_t mark = build.size();
        build += cs[i].bytes;
        if (placed + 1 == cs.size()) {
            out.push_back({build, true});
        } else {
            used[i] = true;
            arrange(cs, used, build, placed + 1, shorter, out);
            used[i] = false;
        }
        build.resize(mark);
    }
}

} // namespace

std::vector<Word> arrangements(std::string_view input, bool shorter)
{
    const std::vector<Char> cs = chars(input);
    std::vector<Word> out;
    if (cs.empty())
        return out;
    std::vector<bool> used(cs.size(), false);
    std::string build;
    arrange(cs, used, build, 0, shorter, out);
    return out;
}

namespace {

// Each pool character is matched at most once, and invalid characters on either side never match.
bool spelledFrom(const std::vector<Char>& pool, const std::string& word, bool shorter)
{
    std::vector<bool> taken(pool.size(), false);
    const std::vector<Char> cs = chars(word);
    for (const Char& c : cs) {
        if (!c.valid)
            return false;
        bool found = false;
        for (std::size_t i = 0; i < pool.size() && !found; ++i) {
            if (!taken[i] && pool[i].valid && pool[i].bytes == c.bytes) {
                taken[i] = true;
                found = true;
            }
        }
        if (!found)
            return false;
    }
    return shorter ? cs.size() <= pool.size() : cs.size() == pool.size();
}

} // namespace

// Only groups whose letter appears in the input are visited; group 26 never is. A visit yields on
// every tenth position when stats is on, or once recorded bytes pass the last yield by yieldBytes.
std::vector<Visit> spellCheck(const Dictionary& dict, std::string_view input, bool shorter, bool stats,
                              std::size_t yieldBytes)
{
    const std::vector<Char> pool = chars(input);
    std::vector<Visit> visits;
    std::size_t recorded = 0; // bytes of the words recorded, CR LF between them
    std::size_t words = 0;
    std::size_t atYield = 0;
    for (int k = 0; k < 26; ++k) {
        if (input.find(static_cast<char>('a' + k)) == std::string_view::npos)
            continue;
        for (std::int32_t p = dict.index[k]; p < dict.index[k + 1]; ++p) {
            const bool spelled = spelledFrom(pool, dict.lines[p], shorter);
            if (spelled)
                recorded += (words++ > 0 ? 2 : 0) + dict.lines[p].size();
            const bool yields = (stats && p % 10 == 0) || recorded >= atYield + yieldBytes;
            if (yields)
                atYield = recorded;
            visits.push_back({p, spelled, yields});
        }
    }
    return visits;
}

// The box holds at most 10000 characters, so a word may be cut mid-way. A finished run drops the
// final CR LF.
std::string outputBox(const std::vector<std::string>& words, bool ended)
{
    constexpr std::size_t kMaxChars = 10000;
    std::string text;
    std::size_t n = 0;
    for (const std::string& w : words) {
        const std::string piece = w + "\r\n";
        std::size_t i = 0;
        for (; i < piece.size() && n < kMaxChars; ++n) {
            bool valid;
            i += charAt(piece, i, &valid);
        }
        text.append(piece, 0, i);
        if (n == kMaxChars)
            break;
    }
    if (ended && n > 2 && text.ends_with("\r\n"))
        text.resize(text.size() - 2);
    return text;
}

} // namespace model
