#include "engine/Phrases.h"

#include "engine/Utf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <numeric>
#include <vector>

namespace quilbex {

namespace {

constexpr char32_t kBlank = U'?';
constexpr char32_t kNoLetter = 0;

// The letter a character counts as in a phrase: "a" to "z" (and "A" to "Z" as those), every
// character beyond ASCII as itself, the blank if blanks count; anything else is no letter.
char32_t letterOf(char32_t c, bool blanks)
{
    if (c >= U'a' && c <= U'z')
        return c;
    if (c >= U'A' && c <= U'Z')
        return c - U'A' + U'a';
    if (c == kBlank && blanks)
        return kBlank;
    return c >= 0x80 ? c : kNoLetter;
}

// Calls visit with each letter of s in turn, until it answers false; false then.
template <typename Visit>
bool forEachLetter(std::string_view s, bool blanks, Visit&& visit)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            ++i;
            if (const char32_t l = letterOf(b, blanks); l != kNoLetter && !visit(l))
                return false;
            continue;
        }
        std::size_t len;
        const char32_t c = utf8::decode(s, i, &len);
        i += len;
        if (!visit(c))
            return false;
    }
    return true;
}

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b)
{
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

std::uint64_t saturatingMul(std::uint64_t a, std::uint64_t b)
{
    if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a)
        return std::numeric_limits<std::uint64_t>::max();
    return a * b;
}

// Ways to choose k words from n with repetition: C(n + k - 1, k).
std::uint64_t multisets(std::uint64_t n, std::uint64_t k)
{
    std::uint64_t r = 1;
    for (std::uint64_t i = 1; i <= k; ++i) {
        // r * (n + i - 1) / i stays whole at every step.
        const std::uint64_t m = saturatingMul(r, n + i - 1);
        if (m == std::numeric_limits<std::uint64_t>::max())
            return m;
        r = m / i;
    }
    return r;
}

// The search. Words with the same letters form a class, and the search runs over classes. A set of
// remaining letters is packed into a few 64-bit words, a field per letter with a guard bit above
// it, so that whether a class fits is one subtraction per word. At each set of remaining letters
// the search takes the rarest letter left and tries only the classes whose rarest letter it is,
// choosing as many of them (in class order) as use that letter up; so a phrase is found once,
// never as a permutation. What each set of remaining letters leads to is kept as a node of a
// graph, so the phrases below a set met again are written by walking the graph, not searched.
class PhraseSearch
{
public:
    PhraseSearch(const Dictionary& dict, std::size_t lines, const PhraseOptions& options, TextSink& sink, bool counting)
        : dict_(dict)
        , lines_(lines)
        , options_(options)
        , sink_(sink)
        , counting_(counting)
    {
    }

    JobResult run(std::string_view text);

private:
    static constexpr std::uint32_t kTerminal = 0; // the node of no letters left
    static constexpr std::uint32_t kEmpty = ~std::uint32_t{0};
    static constexpr std::uint32_t kAnyWords = ~std::uint32_t{0};
    // Bytes that may be read or written past the end of a short copy.
    static constexpr std::size_t kSlack = 64;
    static constexpr char kLineFeed[kSlack] = "\n";
    // The sink is asked whether to go on after this many classes tried.
    static constexpr std::uint64_t kPollEvery = std::uint64_t{1} << 16;

    struct Candidate
    {
        std::string_view text;
        std::uint32_t lettersBegin; // (letter, count) pairs in candidateLetters_
        std::uint32_t lettersEnd;
    };
    struct Node
    {
        std::uint64_t edgesBegin;
        std::uint64_t edgesEnd;
        std::uint64_t count; // phrases below, when counting
    };

    std::uint32_t letterId(char32_t c) const
    {
        if (c < 128)
            return asciiId_[c];
        const auto at = std::find(alphabet_.begin() + 128, alphabet_.end(), c);
        return at == alphabet_.end() ? kEmpty : static_cast<std::uint32_t>(at - alphabet_.begin());
    }
    void collectCandidates(const std::vector<std::uint32_t>& target, std::size_t blanks);
    void forEachBlankFilling(std::size_t blanks, std::vector<std::uint32_t>& full, std::size_t from);
    void searchFilled(const std::vector<std::uint32_t>& full);

    // Packed letter sets.
    const std::uint64_t* keyOf(std::uint32_t node) const { return nodeKeys_.data() + std::size_t{node} * words_; }
    const std::uint64_t* classKey(std::uint32_t c) const { return classKeys_.data() + std::size_t{c} * words_; }
    bool fits(const std::uint64_t* r, const std::uint64_t* c, std::uint64_t* out) const
    {
        for (std::size_t w = 0; w < words_; ++w) {
            const std::uint64_t t = (r[w] | guards_[w]) - c[w];
            if ((t & guards_[w]) != guards_[w])
                return false;
            out[w] = t & ~guards_[w];
        }
        return true;
    }
    std::uint32_t firstField(const std::uint64_t* r) const
    {
        for (std::size_t w = 0; w < words_; ++w)
            if (r[w] != 0)
                return fieldAtBit_[w * 64 + static_cast<std::size_t>(std::countr_zero(r[w]))];
        return kEmpty;
    }
    bool isZero(const std::uint64_t* r) const
    {
        for (std::size_t w = 0; w < words_; ++w)
            if (r[w] != 0)
                return false;
        return true;
    }

    std::uint32_t explore(std::size_t at, std::uint32_t wordsLeft);
    void choose(std::uint32_t field, std::size_t at, std::uint32_t from, std::uint32_t wordsLeft, std::size_t base);
    void follow(std::size_t base, std::size_t at, std::uint32_t wordsLeft);
    void walk(std::uint32_t node);
    void buildCache(std::uint32_t node);
    void writeCached(std::uint32_t cache);
    template <typename ClassAt, typename Each>
    bool forEachCombination(const ClassAt& classAt, std::size_t n, std::size_t i, std::uint32_t fromWord, Each&& each);
    bool isAlive(std::uint32_t node) const
    {
        return node == kTerminal || (node != kEmpty && nodes_[node].edgesEnd > nodes_[node].edgesBegin);
    }
    std::uint32_t find(const std::uint64_t* r, std::uint32_t wordsLeft) const;
    std::uint32_t remember(const std::uint64_t* r, std::uint32_t wordsLeft);
    std::size_t hashOf(const std::uint64_t* r, std::uint32_t wordsLeft) const
    {
        std::uint64_t h = wordsLeft * 0x9E37'79B9'7F4A'7C15ULL;
        for (std::size_t w = 0; w < words_; ++w)
            h = (h ^ r[w]) * 0xBF58'476D'1CE4'E5B9ULL;
        return static_cast<std::size_t>(h ^ (h >> 31));
    }

    // Output.
    void push(std::string_view word);
    void pop(std::size_t length)
    {
        lineLength_ = length;
        line_[length] = '\n';
    }
    void emit();
    void put(const char* tail, std::size_t tailLength);
    static void copyShort(char* to, const char* from, std::size_t n)
    {
        if (n <= 32)
            std::memcpy(to, from, 32);
        else
            std::memcpy(to, from, n);
    }
    bool poll();
    bool flush();

    const Dictionary& dict_;
    std::size_t lines_;
    const PhraseOptions& options_;
    TextSink& sink_;
    bool counting_;
    bool stopped_ = false;
    bool sinkSaidStop_ = false;
    std::uint64_t found_ = 0;
    std::uint64_t pollCountdown_ = kPollEvery;

    // Letters: ids 0 to 127 are ASCII (only "a" to "z" used), the rest the text's other letters.
    std::vector<char32_t> alphabet_;
    std::array<std::uint32_t, 128> asciiId_{};
    std::vector<Candidate> candidates_;
    std::vector<std::uint32_t> candidateLetters_;
    std::array<bool, 26> blankLetters_{}; // letters some candidate has

    // One search's layout and classes.
    std::size_t words_ = 1;
    std::vector<std::uint64_t> guards_;
    std::vector<std::uint32_t> fieldAtBit_;
    std::vector<std::uint64_t> classKeys_;
    std::vector<std::uint32_t> classWordsBegin_; // class c's words: classWords_[begin[c], begin[c + 1])
    std::vector<std::string_view> classWords_;
    std::vector<std::uint32_t> groupBegin_; // classes whose rarest letter is field f: [begin[f], begin[f + 1])
    std::uint32_t maxWordsLeft_ = kAnyWords;

    // The graph.
    std::vector<std::uint64_t> nodeKeys_;
    std::vector<std::uint32_t> nodeWordsLeft_;
    std::vector<Node> nodes_;
    std::vector<std::uint32_t> table_;
    std::vector<std::uint32_t> edges_; // per edge: child, n, then n classes
    std::vector<std::uint32_t> scratch_; // edges of the nodes being explored
    std::vector<std::uint32_t> chosen_;
    std::vector<std::uint64_t> stack_; // remaining-letter sets of the choices under way

    // The lines below nodes with few of them, kept as text (each line from its first space to its
    // LF) up to a budget, so that a node met again costs a copy per line.
    static constexpr std::uint64_t kCacheLines = 256;
    static constexpr std::size_t kCacheTextBytes = std::size_t{3} << 18;
    static constexpr std::size_t kCacheLinesAll = std::size_t{1} << 17;
    struct Cache
    {
        std::uint64_t text;
        std::uint64_t endsBegin;
        std::uint64_t endsEnd;
    };
    std::vector<std::uint32_t> cacheOf_;
    std::vector<Cache> caches_;
    std::vector<char> cacheText_ = std::vector<char>(kSlack);
    std::vector<std::uint32_t> cacheEnds_;
    bool building_ = false;
    bool overflow_ = false; // the node whose lines are being kept has more than there is room for
    bool cacheFull_ = false;
    std::size_t cacheBase_ = 0;

    // The line being built: a space before every word.
    std::vector<char> line_;
    std::size_t lineLength_ = 0;
    std::span<char> block_;
    std::size_t used_ = 0;
    std::int64_t blockLines_ = 0;
};

JobResult PhraseSearch::run(std::string_view text)
{
    // The alphabet: "a" to "z" at their ASCII places, then the text's other letters.
    alphabet_.assign(128, kNoLetter);
    asciiId_.fill(kEmpty);
    for (char32_t c = U'a'; c <= U'z'; ++c) {
        alphabet_[c] = c;
        asciiId_[c] = static_cast<std::uint32_t>(c);
    }
    std::size_t blanks = 0;
    forEachLetter(text, true, [&](char32_t c) {
        if (c == kBlank)
            ++blanks;
        else if (c >= 128 && letterId(c) == kEmpty)
            alphabet_.push_back(c);
        return true;
    });
    std::vector<std::uint32_t> target(alphabet_.size(), 0);
    forEachLetter(text, false, [&](char32_t c) { return ++target[letterId(c)] != 0; });
    if (!options_.contains.empty()) {
        // Letters of the word asked for that the text lacks must come from blanks.
        forEachLetter(options_.contains, false, [&](char32_t c) {
            if (letterId(c) == kEmpty)
                alphabet_.push_back(c);
            // A blank may stand for a letter of the word asked for.
            if (c >= U'a' && c <= U'z')
                blankLetters_[c - U'a'] = true;
            return true;
        });
        target.resize(alphabet_.size(), 0);
    }
    collectCandidates(target, blanks);
    line_.assign(2 * kSlack, ' ');
    lineLength_ = 0;
    if (!options_.contains.empty())
        push(options_.contains);
    if (!counting_)
        block_ = sink_.block();
    std::vector<std::uint32_t> full = target;
    forEachBlankFilling(blanks, full, U'a');
    // What is written goes out, also when the sink asked to stop between two blocks.
    if (!counting_ && used_ > 0)
        sink_.take(used_, blockLines_);
    JobResult result;
    result.lines = options_.limit != 0 ? std::min(found_, options_.limit) : found_;
    result.stopped = sinkSaidStop_;
    return result;
}

// Words of the list that could be part of a phrase: every letter one the text has, and no more
// of any than the text has, but for as many "a" to "z" as there are blanks.
void PhraseSearch::collectCandidates(const std::vector<std::uint32_t>& target, std::size_t blanks)
{
    std::vector<std::uint32_t> counts(alphabet_.size(), 0);
    std::vector<std::uint32_t> seen;
    const std::size_t lines = std::min(lines_, dict_.size());
    for (std::size_t i = 0; i < lines; ++i) {
        const std::string_view word = dict_[i];
        seen.clear();
        std::size_t letters = 0;
        std::size_t over = 0;
        const bool ok = forEachLetter(word, false, [&](char32_t c) {
            const std::uint32_t id = letterId(c);
            if (id == kEmpty)
                return false;
            if (counts[id]++ == 0)
                seen.push_back(id);
            ++letters;
            // Beyond the text's own, only "a" to "z" and only as many as there are blanks.
            return counts[id] <= target[id] || (c >= U'a' && c <= U'z' && ++over <= blanks);
        });
        if (ok && letters >= options_.minLength && letters > 0) {
            std::sort(seen.begin(), seen.end());
            const auto begin = static_cast<std::uint32_t>(candidateLetters_.size());
            for (std::uint32_t id : seen) {
                candidateLetters_.push_back(id);
                candidateLetters_.push_back(counts[id]);
            }
            candidates_.push_back({word, begin, static_cast<std::uint32_t>(candidateLetters_.size())});
            for (std::uint32_t id : seen)
                if (id >= U'a' && id <= U'z')
                    blankLetters_[id - U'a'] = true;
        }
        for (std::uint32_t id : seen)
            counts[id] = 0;
    }
}

// The blanks filled in every way, as multisets of "a" to "z" in order; the phrases of two fillings
// differ, for a phrase's letters tell its filling.
void PhraseSearch::forEachBlankFilling(std::size_t blanks, std::vector<std::uint32_t>& full, std::size_t from)
{
    if (stopped_)
        return;
    if (blanks == 0) {
        if (--pollCountdown_ >= kPollEvery) {
            pollCountdown_ = kPollEvery - 1;
            if (!poll())
                return;
        }
        searchFilled(full);
        return;
    }
    // Only letters some word of the list has can fill a blank.
    for (std::size_t c = from; c <= U'z' && !stopped_; ++c) {
        if (!blankLetters_[c - U'a'])
            continue;
        ++full[c];
        forEachBlankFilling(blanks - 1, full, c);
        --full[c];
    }
}

void PhraseSearch::searchFilled(const std::vector<std::uint32_t>& filled)
{
    std::vector<std::uint32_t> full = filled;
    std::uint32_t wordsLeft = options_.maxWords == 0
        ? kAnyWords
        : static_cast<std::uint32_t>(std::min<std::size_t>(options_.maxWords, kAnyWords - 1));
    if (!options_.contains.empty()) {
        const bool ok = forEachLetter(options_.contains, false, [&](char32_t c) {
            const std::uint32_t id = letterId(c);
            return full[id]-- != 0;
        });
        if (!ok)
            return;
        if (wordsLeft != kAnyWords)
            --wordsLeft;
    }

    // The classes that fit, and how many of them hold each letter: the rarest letter is the one
    // fewest words hold.
    std::vector<std::uint32_t> fitting;
    std::vector<std::uint32_t> holders(alphabet_.size(), 0);
    for (std::uint32_t i = 0; i < candidates_.size(); ++i) {
        const Candidate& cand = candidates_[i];
        bool ok = true;
        for (std::uint32_t k = cand.lettersBegin; k < cand.lettersEnd && ok; k += 2)
            ok = candidateLetters_[k + 1] <= full[candidateLetters_[k]];
        if (!ok)
            continue;
        fitting.push_back(i);
        for (std::uint32_t k = cand.lettersBegin; k < cand.lettersEnd; k += 2)
            ++holders[candidateLetters_[k]];
    }

    // The fields, rarest letter first, each wide enough for the text's count and a guard bit, in
    // as many 64-bit words as they need; no field spans two words.
    std::vector<std::uint32_t> letters;
    for (std::uint32_t id = 0; id < full.size(); ++id)
        if (full[id] > 0)
            letters.push_back(id);
    std::stable_sort(letters.begin(), letters.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return holders[a] < holders[b]; });
    std::vector<std::uint32_t> fieldOf(alphabet_.size(), kEmpty);
    std::vector<std::uint32_t> fieldWord(letters.size());
    std::vector<std::uint32_t> fieldShift(letters.size());
    std::size_t word = 0;
    std::size_t bit = 0;
    for (std::uint32_t f = 0; f < letters.size(); ++f) {
        const auto width = static_cast<std::size_t>(std::bit_width(full[letters[f]])) + 1;
        if (bit + width > 64) {
            ++word;
            bit = 0;
        }
        fieldOf[letters[f]] = f;
        fieldWord[f] = static_cast<std::uint32_t>(word);
        fieldShift[f] = static_cast<std::uint32_t>(bit);
        bit += width;
    }
    words_ = word + 1;
    guards_.assign(words_, 0);
    fieldAtBit_.assign(words_ * 64, kEmpty);
    std::vector<std::uint64_t> root(words_, 0);
    for (std::uint32_t f = 0; f < letters.size(); ++f) {
        const auto width = static_cast<std::size_t>(std::bit_width(full[letters[f]]));
        guards_[fieldWord[f]] |= std::uint64_t{1} << (fieldShift[f] + width);
        for (std::size_t b = 0; b < width; ++b)
            fieldAtBit_[fieldWord[f] * 64 + fieldShift[f] + b] = f;
        root[fieldWord[f]] |= std::uint64_t{full[letters[f]]} << fieldShift[f];
    }

    // Classes: the fitting words sorted by their packed letters, then by text.
    std::vector<std::uint64_t> keys(fitting.size() * words_, 0);
    for (std::size_t j = 0; j < fitting.size(); ++j) {
        const Candidate& cand = candidates_[fitting[j]];
        for (std::uint32_t k = cand.lettersBegin; k < cand.lettersEnd; k += 2) {
            const std::uint32_t f = fieldOf[candidateLetters_[k]];
            keys[j * words_ + fieldWord[f]] += std::uint64_t{candidateLetters_[k + 1]} << fieldShift[f];
        }
    }
    const auto firstOf = [&](std::size_t j) { return firstField(keys.data() + j * words_); };
    std::vector<std::uint32_t> order(fitting.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const std::uint32_t fa = firstOf(a);
        const std::uint32_t fb = firstOf(b);
        if (fa != fb)
            return fa < fb;
        const int c = std::memcmp(keys.data() + a * words_, keys.data() + b * words_, words_ * 8);
        if (c != 0)
            return c < 0;
        return candidates_[fitting[a]].text < candidates_[fitting[b]].text;
    });
    classKeys_.clear();
    classWordsBegin_.clear();
    classWords_.clear();
    groupBegin_.assign(letters.size() + 1, 0);
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::uint32_t j = order[k];
        const std::uint64_t* key = keys.data() + std::size_t{j} * words_;
        if (k == 0 || std::memcmp(key, keys.data() + std::size_t{order[k - 1]} * words_, words_ * 8) != 0) {
            classKeys_.insert(classKeys_.end(), key, key + words_);
            classWordsBegin_.push_back(static_cast<std::uint32_t>(classWords_.size()));
            ++groupBegin_[firstOf(j) + 1];
        }
        // A word that two lines hold is one word.
        if (classWordsBegin_.back() == classWords_.size() || classWords_.back() != candidates_[fitting[j]].text)
            classWords_.push_back(candidates_[fitting[j]].text);
    }
    classWordsBegin_.push_back(static_cast<std::uint32_t>(classWords_.size()));
    for (std::size_t f = 1; f < groupBegin_.size(); ++f)
        groupBegin_[f] += groupBegin_[f - 1];

    // The graph, with the node of no letters left as node 0, and no lines kept yet.
    cacheOf_.clear();
    caches_.clear();
    cacheText_.resize(kSlack);
    cacheEnds_.clear();
    cacheFull_ = false;
    maxWordsLeft_ = wordsLeft;
    nodeKeys_.assign(words_, 0);
    nodeWordsLeft_.assign(1, 0);
    nodes_.assign(1, Node{0, 0, 1});
    table_.assign(1024, kEmpty);
    edges_.clear();
    scratch_.clear();
    chosen_.clear();
    stack_.assign(root.begin(), root.end());
    if (isZero(root.data())) {
        // The word asked for is the whole text.
        if (!options_.contains.empty())
            emit();
        return;
    }
    if (wordsLeft == 0)
        return;
    const std::uint32_t top = explore(0, wordsLeft);
    if (counting_)
        found_ = saturatingAdd(found_, nodes_[top].count);
}

std::uint32_t PhraseSearch::find(const std::uint64_t* r, std::uint32_t wordsLeft) const
{
    const std::size_t mask = table_.size() - 1;
    for (std::size_t at = hashOf(r, wordsLeft) & mask;; at = (at + 1) & mask) {
        const std::uint32_t node = table_[at];
        if (node == kEmpty)
            return kEmpty;
        if (nodeWordsLeft_[node] == wordsLeft && std::memcmp(keyOf(node), r, words_ * 8) == 0)
            return node;
    }
}

std::uint32_t PhraseSearch::remember(const std::uint64_t* r, std::uint32_t wordsLeft)
{
    const auto node = static_cast<std::uint32_t>(nodes_.size());
    nodeKeys_.insert(nodeKeys_.end(), r, r + words_);
    nodeWordsLeft_.push_back(wordsLeft);
    nodes_.push_back(Node{0, 0, 0});
    if (2 * nodes_.size() > table_.size()) {
        std::vector<std::uint32_t> bigger(table_.size() * 2, kEmpty);
        table_.swap(bigger);
        for (std::uint32_t n = 1; n < nodes_.size(); ++n) {
            std::size_t at = hashOf(keyOf(n), nodeWordsLeft_[n]) & (table_.size() - 1);
            while (table_[at] != kEmpty)
                at = (at + 1) & (table_.size() - 1);
            table_[at] = n;
        }
        return node;
    }
    std::size_t at = hashOf(r, wordsLeft) & (table_.size() - 1);
    while (table_[at] != kEmpty)
        at = (at + 1) & (table_.size() - 1);
    table_[at] = node;
    return node;
}

// The node of the letters at stack_[at] with at most wordsLeft words to come (kAnyWords for any
// number), made now; while it is made, the phrases below it are written after the line built so
// far. A node without edges is a dead end.
std::uint32_t PhraseSearch::explore(std::size_t at, std::uint32_t wordsLeft)
{
    const std::uint32_t node = remember(stack_.data() + at, wordsLeft);
    const std::size_t mark = scratch_.size();
    choose(firstField(stack_.data() + at), at, 0, wordsLeft, chosen_.size());
    // The edges found lie together on the scratch stack: the children's own went before.
    Node& n = nodes_[node];
    n.edgesBegin = edges_.size();
    edges_.insert(edges_.end(), scratch_.begin() + static_cast<std::ptrdiff_t>(mark), scratch_.end());
    n.edgesEnd = edges_.size();
    scratch_.resize(mark);
    {
        std::uint64_t count = 0;
        for (std::uint64_t e = n.edgesBegin; e < n.edgesEnd;) {
            const std::uint32_t child = edges_[e];
            const std::uint32_t k = edges_[e + 1];
            std::uint64_t ways = nodes_[child].count;
            for (std::uint32_t i = 0; i < k;) {
                const std::uint32_t c = edges_[e + 2 + i];
                std::uint32_t same = 1;
                while (i + same < k && edges_[e + 2 + i + same] == c)
                    ++same;
                ways = saturatingMul(ways, multisets(classWordsBegin_[c + 1] - classWordsBegin_[c], same));
                i += same;
            }
            count = saturatingAdd(count, ways);
            e += 2 + k;
        }
        nodes_[node].count = count;
    }
    return node;
}

// Classes of the group of field, from class from on, chosen one after another (a class may come
// again) until field's letter is used up; each choice that does so is an edge of the node being
// explored, whose choices start at chosen_[base].
void PhraseSearch::choose(std::uint32_t field, std::size_t at, std::uint32_t from, std::uint32_t wordsLeft,
                          std::size_t base)
{
    const std::uint32_t end = groupBegin_[field + 1];
    const std::size_t next = stack_.size();
    stack_.resize(next + words_);
    for (std::uint32_t c = std::max(from, groupBegin_[field]); c < end && !stopped_; ++c) {
        if (--pollCountdown_ >= kPollEvery) {
            pollCountdown_ = kPollEvery - 1;
            if (!poll())
                break;
        }
        if (!fits(stack_.data() + at, classKey(c), stack_.data() + next))
            continue;
        chosen_.push_back(c);
        const auto used = static_cast<std::uint32_t>(chosen_.size() - base);
        if (firstField(stack_.data() + next) == field) {
            if (used < wordsLeft)
                choose(field, next, c, wordsLeft, base);
        } else {
            follow(base, next, wordsLeft == kAnyWords ? kAnyWords : wordsLeft - used);
        }
        chosen_.pop_back();
    }
    stack_.resize(next);
}

// The classes chosen_[base...] lead from the node being explored to the letters at stack_[at].
void PhraseSearch::follow(std::size_t base, std::size_t at, std::uint32_t wordsLeft)
{
    std::uint32_t child = kTerminal;
    if (!isZero(stack_.data() + at)) {
        if (wordsLeft == 0)
            return;
        child = find(stack_.data() + at, wordsLeft);
    }
    const std::size_t n = chosen_.size() - base;
    if (counting_) {
        if (child == kEmpty)
            child = explore(at, wordsLeft);
    } else {
        const auto classAt = [this, base](std::size_t i) { return chosen_[base + i]; };
        forEachCombination(classAt, n, 0, 0, [&] {
            if (child == kEmpty)
                child = explore(at, wordsLeft);
            else if (child == kTerminal)
                emit();
            else if (isAlive(child))
                walk(child);
            return isAlive(child) && !stopped_;
        });
        if (child == kEmpty)
            return;
    }
    if (!isAlive(child))
        return;
    scratch_.push_back(child);
    scratch_.push_back(static_cast<std::uint32_t>(n));
    scratch_.insert(scratch_.end(), chosen_.begin() + static_cast<std::ptrdiff_t>(base), chosen_.end());
}

// Every phrase below node after the line built so far, as the graph has them. The phrases below
// a node with few of them are kept as text the first time, and written from there after that.
void PhraseSearch::walk(std::uint32_t node)
{
    if (nodes_[node].count <= kCacheLines) {
        if (cacheOf_.size() <= node)
            cacheOf_.resize(nodes_.size(), kEmpty);
        if (cacheOf_[node] == kEmpty && !cacheFull_ && !building_)
            buildCache(node);
        if (cacheOf_[node] != kEmpty) {
            writeCached(cacheOf_[node]);
            return;
        }
    }
    const Node n = nodes_[node];
    for (std::uint64_t e = n.edgesBegin; e < n.edgesEnd && !stopped_;) {
        const std::uint32_t child = edges_[e];
        const std::uint32_t k = edges_[e + 1];
        const std::uint32_t* classes = edges_.data() + e + 2;
        const auto classAt = [classes](std::size_t i) { return classes[i]; };
        if (child == kTerminal) {
            forEachCombination(classAt, k, 0, 0, [this] {
                emit();
                return !stopped_;
            });
        } else {
            forEachCombination(classAt, k, 0, 0, [this, child] {
                walk(child);
                return !stopped_;
            });
        }
        e += 2 + k;
    }
}

// The lines below node, each without the line built so far, kept as text.
void PhraseSearch::buildCache(std::uint32_t node)
{
    const std::size_t textMark = cacheText_.size() - kSlack;
    const std::size_t endsMark = cacheEnds_.size();
    cacheText_.resize(textMark);
    if (cacheText_.capacity() < kCacheTextBytes + kSlack) {
        // The whole budget at once: the kept text never moves while it is written from.
        cacheText_.reserve(kCacheTextBytes + kSlack);
        cacheEnds_.reserve(kCacheLinesAll);
    }
    building_ = true;
    overflow_ = false;
    cacheBase_ = lineLength_;
    walk(node);
    building_ = false;
    if (overflow_) {
        // No room left: this node and any other go on being walked.
        cacheText_.resize(textMark);
        cacheEnds_.resize(endsMark);
        cacheFull_ = true;
    } else {
        cacheOf_[node] = static_cast<std::uint32_t>(caches_.size());
        caches_.push_back({textMark, endsMark, cacheEnds_.size()});
    }
    cacheText_.resize(cacheText_.size() + kSlack);
}

void PhraseSearch::writeCached(std::uint32_t cache)
{
    const Cache& c = caches_[cache];
    std::uint64_t start = c.text;
    std::uint64_t i = c.endsBegin;
    std::uint64_t last = c.endsEnd;
    if (options_.limit != 0)
        last = std::min(last, i + (options_.limit - found_));
    // Straight into the block while the lines all fit: the line built so far is the same for
    // each, so it is read once.
    const std::size_t head = lineLength_ > 0 ? lineLength_ - 1 : 0;
    const std::uint64_t lines = last - i;
    const std::uint64_t bytes = lines * head + (cacheEnds_[last - 1] - start) - (lineLength_ == 0 ? lines : 0);
    if (!building_ && !counting_ && lineLength_ > 0 && head <= 32 && block_.size() - used_ >= bytes + kSlack) {
        char prefix[32];
        std::memcpy(prefix, line_.data() + 1, 32);
        char* out = block_.data() + used_;
        const char* text = cacheText_.data();
        for (; i < last; ++i) {
            const std::uint64_t end = cacheEnds_[i];
            std::memcpy(out, prefix, 32);
            copyShort(out + head, text + start, end - start);
            out += head + (end - start);
            start = end;
        }
        used_ += bytes;
        blockLines_ += static_cast<std::int64_t>(lines);
        found_ += lines;
        if (options_.limit != 0 && found_ >= options_.limit)
            stopped_ = true;
        return;
    }
    for (; i < last && !stopped_; ++i) {
        const std::uint64_t end = cacheEnds_[i];
        put(cacheText_.data() + start, end - start);
        start = end;
    }
}

// Each choice of words for the classes (classAt(0) to classAt(n - 1), equal classes together),
// put on the line in turn while each runs; a class that comes k times gives each multiset of k of
// its words once. False once each asks to stop.
template <typename ClassAt, typename Each>
bool PhraseSearch::forEachCombination(const ClassAt& classAt, std::size_t n, std::size_t i, std::uint32_t fromWord,
                                      Each&& each)
{
    if (i == n)
        return each();
    const std::uint32_t c = classAt(i);
    const std::uint32_t first = i > 0 && classAt(i - 1) == c ? fromWord : classWordsBegin_[c];
    const std::uint32_t last = classWordsBegin_[c + 1];
    const std::size_t mark = lineLength_;
    for (std::uint32_t w = first; w < last; ++w) {
        push(classWords_[w]);
        const bool more = forEachCombination(classAt, n, i + 1, w, each);
        pop(mark);
        if (!more)
            return false;
    }
    return true;
}

void PhraseSearch::push(std::string_view word)
{
    if (line_.size() < lineLength_ + word.size() + 2 + kSlack)
        line_.resize(2 * (lineLength_ + word.size() + 2 + kSlack));
    line_[lineLength_] = ' ';
    std::memcpy(line_.data() + lineLength_ + 1, word.data(), word.size());
    lineLength_ += word.size() + 1;
    line_[lineLength_] = '\n';
}

void PhraseSearch::emit()
{
    put(kLineFeed, 1);
}

// Writes the line built so far followed by tail (which ends with LF): to the sink without the
// line's first space, or while a node's lines are kept, to the kept text from where the node's
// line began. tail may be read up to kSlack bytes past its end.
void PhraseSearch::put(const char* tail, std::size_t tailLength)
{
    if (building_) {
        const std::size_t head = lineLength_ - cacheBase_;
        const std::size_t at = cacheText_.size();
        if (overflow_ || at + head + tailLength > kCacheTextBytes || cacheEnds_.size() == kCacheLinesAll) {
            overflow_ = true;
            return;
        }
        // tail may be kept text itself, which growing the text moves.
        const bool kept = tail >= cacheText_.data() && tail < cacheText_.data() + cacheText_.capacity();
        const std::size_t tailAt = kept ? static_cast<std::size_t>(tail - cacheText_.data()) : 0;
        cacheText_.resize(at + head + tailLength);
        if (kept)
            tail = cacheText_.data() + tailAt;
        std::memcpy(cacheText_.data() + at, line_.data() + cacheBase_, head);
        std::memcpy(cacheText_.data() + at + head, tail, tailLength);
        cacheEnds_.push_back(static_cast<std::uint32_t>(cacheText_.size()));
        return;
    }
    if (counting_) {
        ++found_;
        if (options_.limit != 0 && found_ >= options_.limit)
            stopped_ = true;
        return;
    }
    // Every line begins with a space, from the line built so far or else from tail.
    const char* head = line_.data() + 1;
    std::size_t headLength = lineLength_ - 1;
    if (lineLength_ == 0) {
        head = line_.data();
        headLength = 0;
        ++tail;
        --tailLength;
    }
    const std::size_t total = headLength + tailLength;
    // A block holds whole lines, unless a line is longer than a block.
    if (block_.size() - used_ < total + kSlack && used_ > 0 && !flush())
        return;
    ++found_;
    if (options_.limit != 0 && found_ >= options_.limit)
        stopped_ = true;
    if (block_.size() - used_ >= total + kSlack) {
        // Whole 32-byte copies where they fit: both sources and the block have the slack.
        char* out = block_.data() + used_;
        copyShort(out, head, headLength);
        copyShort(out + headLength, tail, tailLength);
        used_ += total;
        ++blockLines_;
        return;
    }
    for (const auto& [from, length] : {std::pair{head, headLength}, std::pair{tail, tailLength}}) {
        const char* text = from;
        std::size_t left = length;
        while (left > 0) {
            if (used_ == block_.size() && !flush())
                return;
            const std::size_t n = std::min(left, block_.size() - used_);
            std::memcpy(block_.data() + used_, text, n);
            used_ += n;
            text += n;
            left -= n;
        }
    }
    ++blockLines_;
}

bool PhraseSearch::flush()
{
    const bool more = sink_.take(used_, blockLines_);
    used_ = 0;
    blockLines_ = 0;
    if (!more) {
        stopped_ = true;
        sinkSaidStop_ = true;
        return false;
    }
    block_ = sink_.block();
    return true;
}

bool PhraseSearch::poll()
{
    if (sink_.take(0, 0))
        return true;
    stopped_ = true;
    sinkSaidStop_ = true;
    return false;
}

} // namespace

JobResult writePhrases(const Dictionary& dict, std::size_t lines, std::string_view text, const PhraseOptions& options,
                       TextSink& sink)
{
    return PhraseSearch(dict, lines, options, sink, false).run(text);
}

JobResult countPhrases(const Dictionary& dict, std::size_t lines, std::string_view text, const PhraseOptions& options,
                       TextSink& sink)
{
    return PhraseSearch(dict, lines, options, sink, true).run(text);
}

bool phraseTextHolds(std::string_view text, std::string_view word)
{
    std::vector<std::pair<char32_t, std::size_t>> letters;
    std::size_t blanks = 0;
    forEachLetter(text, true, [&](char32_t c) {
        if (c == kBlank) {
            ++blanks;
            return true;
        }
        const auto at = std::find_if(letters.begin(), letters.end(), [c](const auto& p) { return p.first == c; });
        if (at == letters.end())
            letters.emplace_back(c, 1);
        else
            ++at->second;
        return true;
    });
    return forEachLetter(word, false, [&](char32_t c) {
        const auto at = std::find_if(letters.begin(), letters.end(), [c](const auto& p) { return p.first == c; });
        if (at != letters.end() && at->second > 0) {
            --at->second;
            return true;
        }
        if (c < U'a' || c > U'z' || blanks == 0)
            return false;
        --blanks;
        return true;
    });
}

bool hasPhraseLetters(std::string_view text)
{
    bool any = false;
    forEachLetter(text, true, [&](char32_t) { return !(any = true); });
    return any;
}

} // namespace quilbex
