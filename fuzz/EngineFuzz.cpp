// Fuzzes the engine as the window drives it: word lists loaded through the real loader from a file,
// arrangement searches and spell checks over them, with Stop, Reset, Find or closing the window
// pressed at a chosen yield. Every result is checked against the model in Model.h, not only for
// crashes.
//
// The input is a list of up to eight steps, each starting with one byte:
//   byte % 4 == 0: load a word list:   action, yield (2 bytes LE), length (2 bytes LE), the file
//   byte % 4 == 1: a load that fails:  kind (even: a missing file, odd: a folder)
//   byte % 8 == 6: a phrase search of the command line, on a list of its own (see phraseStep)
//   otherwise:     a search:           options, action, yield (2 bytes LE), length, the input
// action % 8: 1 Stop, 2 Reset, 3 close the window, 4 Find again, 5 a statistics timer tick, else
// nothing; it is pressed inside the yield of that number (counted from 1). options: bit 0 Spell
// Check, 1 Allow Shorter Words, 2 Statistics, 3 Anagram Output, 4 ticked boxes show grayed.
// Bytes missing at the end read as 0. The step byte's upper six bits choose the sizes of the
// engine's steps for that step (0: the program's own): bytes read and committed at a time, bytes
// between yields, lines regrouped between yields, memory given back at a time, whether other
// lines among letters in order move aside or the list is regrouped, and the room of each read of
// the found text. Small sizes put every boundary within reach of inputs of a few hundred bytes.

#include "EngineAccess.h"
#include "LoadSteps.h"
#include "Model.h"
#include "PhraseModel.h"

#include "engine/Engine.h"
#include "engine/Phrases.h"
#include "engine/WordListReader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

using quilbex::CheckState;
using quilbex::Engine;

namespace {

enum class Action { None, Stop, Reset, Close, FindAgain, TimerTick };

Action actionOf(std::uint8_t byte)
{
    switch (byte % 8) {
    case 1:
        return Action::Stop;
    case 2:
        return Action::Reset;
    case 3:
        return Action::Close;
    case 4:
        return Action::FindAgain;
    case 5:
        return Action::TimerTick;
    default:
        return Action::None;
    }
}

std::string context; // the step being checked, for the report of a mismatch

void tuneSteps(unsigned t)
{
    using namespace quilbex;
    if (t == 0) {
        kStepBytes = std::size_t{1} << 20;
        kYieldBytes = 4096;
        kGroupStepLines = 256;
        kReleaseStepBytes = std::size_t{256} << 10;
        kAsideBytes = std::size_t{4} << 20;
        fuzz::readRoom = 64 * 1024;
        return;
    }
    kStepBytes = std::size_t{16} << (t % 8); // 16 to 2048
    kYieldBytes = std::size_t{32} << (t / 8 % 8); // 32 to 4096
    kGroupStepLines = 1 + t % 7;
    kReleaseStepBytes = 4096;
    kAsideBytes = t % 2 ? 0 : std::size_t{4} << 20;
    fuzz::readRoom = quilbex::FoundTextReader::kMinimumRoom + 17 * t;
}

void check(bool ok, const char* what)
{
    if (ok)
        return;
    std::fprintf(stderr, "\n*** The engine disagrees with the model: %s\n    in %s\n", what, context.c_str());
    std::abort();
}

// A host whose yield presses one button at one chosen yield.
class FuzzHost : public quilbex::Host
{
public:
    void arm(Action action, int at)
    {
        action_ = action;
        at_ = at;
        yields_ = 0;
        fired_ = Action::None;
    }

    void yield() override
    {
        ++yields_;
        if (yields_ != at_ || action_ == Action::None || engine == nullptr)
            return;
        fired_ = action_;
        labelAtAction = engine->lblNumDictWords.Caption.get();
        labelRevisionAtAction = engine->lblNumDictWords.Caption.revision();
        foundAtAction = fuzz::recordedWords(*engine);
        switch (action_) {
        case Action::Stop:
            engine->btnStopClick();
            break;
        case Action::Reset:
            engine->btnResetClick();
            break;
        case Action::Close:
            engine->Unload();
            break;
        case Action::FindAgain:
            engine->btnFindClick();
            break;
        case Action::TimerTick:
            engine->tmrStatsTimer();
            break;
        case Action::None:
            break;
        }
    }

    double secondsSinceMidnight() override { return clock_ += 0.37; }

    Action fired() const { return fired_; }
    int yields() const { return yields_; }

    Engine* engine = nullptr;
    std::string labelAtAction;
    std::uint64_t labelRevisionAtAction = 0;
    std::vector<std::string> foundAtAction;

private:
    Action action_ = Action::None;
    Action fired_ = Action::None;
    int at_ = 0;
    int yields_ = 0;
    double clock_ = 43200.0;
};

class Input
{
public:
    Input(const std::uint8_t* data, std::size_t size)
        : data_(data)
        , size_(size)
    {
    }
    bool empty() const { return pos_ >= size_; }
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::uint16_t word()
    {
        const std::uint16_t lo = byte();
        return static_cast<std::uint16_t>(lo | byte() << 8);
    }
    std::string bytes(std::size_t n)
    {
        n = std::min(n, size_ - std::min(pos_, size_));
        std::string out(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// The word list lives in memory; the loader opens it by name like any file.
const std::string& listFile()
{
    static const std::string path = [] {
        const int fd = ::memfd_create("quilbex-fuzz-list", 0);
        if (fd < 0) {
            std::perror("memfd_create");
            std::abort();
        }
        return "/proc/self/fd/" + std::to_string(fd);
    }();
    return path;
}

void writeListFile(std::string_view bytes)
{
    const int fd = std::stoi(listFile().substr(listFile().rfind('/') + 1));
    if (::ftruncate(fd, 0) != 0)
        std::abort();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n <= 0)
            std::abort();
        done += static_cast<std::size_t>(n);
    }
}

class Session
{
public:
    Session()
        : engine_(host_)
    {
        host_.engine = &engine_;
    }

    void load(const std::string& path, const std::string* bytes, Action action, int at);
    void search(std::uint8_t options, Action action, int at, std::string input);

private:
    void checkDictionary();
    void checkIdle();

    FuzzHost host_;
    Engine engine_;
    model::Dictionary dict_; // what the engine must hold
    bool closed_ = false;
};

void Session::checkDictionary()
{
    const std::vector<std::string_view> lines = fuzz::dictionaryLines(engine_);
    check(lines.size() == dict_.lines.size(), "the number of lines loaded");
    for (std::size_t i = 0; i < lines.size(); ++i)
        check(lines[i] == dict_.lines[i], "a loaded line, or the order of the letter groups");
    check(engine_.lngLetterIndex == dict_.index, "the letter index");
    check(engine_.lngDictWords == static_cast<std::int32_t>(dict_.lines.size()), "lngDictWords");
}

void Session::checkIdle()
{
    check(!engine_.isRunning() && !engine_.isLoading(), "the engine is idle after the step");
    check(engine_.btnFind.Enabled && engine_.btnLoadDict.Enabled && engine_.btnSaveOutput.Enabled, "buttons enabled");
    check(engine_.chkSpell.Enabled && engine_.chkShort.Enabled, "check boxes enabled");
    check(!engine_.tmrStats.Enabled, "the statistics timer is off");
    check(engine_.MousePointer.get() == quilbex::MousePointer::Default, "the mouse pointer is back");
}

void Session::load(const std::string& path, const std::string* bytes, Action action, int at)
{
    context = "load of " + (bytes ? std::to_string(bytes->size()) + " bytes" : path) + ", action " +
        std::to_string(static_cast<int>(action)) + " at yield " + std::to_string(at);
    const std::vector<std::string> fileLines = bytes ? model::splitLines(*bytes) : std::vector<std::string>{};
    const std::vector<std::string> foundBefore = fuzz::recordedWords(engine_);
    const std::string outputBefore = engine_.txtOutput.Text.get();

    const std::uint64_t labelRevisionBefore = engine_.lblNumDictWords.Caption.revision();
    host_.arm(action, at);
    engine_.cdLoadDict.FileName = path;
    const quilbex::LoadResult result = engine_.btnLoadDictClick();
    const Action fired = host_.fired();

    if (closed_ || fired == Action::Close) {
        // Nothing more of the load happens once the window has closed.
        closed_ = true;
        checkDictionary();
        check(fuzz::recordedWords(engine_) == foundBefore, "a load after closing changed the found words");
        return;
    }

    if (!bytes) {
        check(!result.ok(), "a missing file or a folder loads");
    } else if (fired != Action::Stop && fired != Action::Reset) {
        const bool refused = model::loadRefused(*bytes, fileLines.size());
        check(result.ok() == !refused, refused ? "a list that must be refused loads" : "a good list is refused");
        if (!refused)
            dict_ = model::group(fileLines, fileLines.size());
    } else if (!result.ok()) {
        // Only a loader that refuses lists without words may refuse a stopped one.
        check(model::kRefuseNulAndWordless, "a stopped load failed");
    } else {
        // Stop and Reset keep the lines read so far: a prefix of the file, grouped.
        const std::size_t kept = fuzz::dictionaryLines(engine_).size();
        check(kept <= fileLines.size(), "a stopped load kept more lines than the file holds");
        if (model::kLoadYieldsOnlyByLines)
            check(kept == std::min<std::size_t>(100 * static_cast<std::size_t>(at), fileLines.size()),
                  "a stopped load kept other than the lines before the yield");
        else {
            // Before this load first shows a count, the label still shows the list before it; and
            // stopped while the lines read were being regrouped (every line read and shown), the
            // load keeps those already regrouped: a first part of the file, checked below.
            const bool shownByThisLoad = host_.labelRevisionAtAction != labelRevisionBefore;
            const std::size_t shown = std::stoull("0" + host_.labelAtAction);
            check(!shownByThisLoad || kept >= shown || shown == fileLines.size(),
                  "a stopped load kept fewer lines than it showed");
        }
        dict_ = model::group(fileLines, kept);
    }
    checkDictionary();
    check(engine_.lblNumDictWords.Caption.get() == std::to_string(engine_.lngDictWords), "lblNumDictWords");
    checkIdle();
    if (fired == Action::Reset) {
        check(fuzz::recordedWords(engine_).empty() && engine_.lngFound == 0, "Reset during a load kept found words");
        check(engine_.txtOutput.Text.get().empty(), "Reset during a load kept the output box");
    } else {
        check(fuzz::recordedWords(engine_) == foundBefore, "a load changed the found words");
        check(engine_.txtOutput.Text.get() == outputBefore, "a load changed the output box");
    }
}

void Session::search(std::uint8_t options, Action action, int at, std::string input)
{
    const bool spell = options & 1;
    const bool shorter = options & 2;
    const bool stats = options & 4;
    const bool textOutput = options & 8;
    const CheckState ticked = (options & 16) ? CheckState::Grayed : CheckState::Checked;
    context = std::string("search of ") + std::to_string(input.size()) + " bytes, options " +
        std::to_string(options & 31) + ", action " + std::to_string(static_cast<int>(action)) + " at yield " +
        std::to_string(at);

    if (!spell) {
        // Words of up to five characters keep a run short (325 words at most) and reach every path
        // of the search; a line break in a word would make the found words ambiguous, and the
        // input box is a single line.
        std::erase_if(input, [](char c) { return c == '\r' || c == '\n'; });
        std::string cut;
        const std::vector<model::Char> cs = model::chars(input);
        for (std::size_t i = 0; i < cs.size() && i < 5; ++i)
            cut += cs[i].bytes;
        input = cut;
    }
    const std::vector<std::string> foundBefore = fuzz::recordedWords(engine_);
    if (!closed_) {
        engine_.chkSpell.Value = spell ? ticked : CheckState::Unchecked;
        engine_.chkShort.Value = shorter ? ticked : CheckState::Unchecked;
        engine_.chkShortClick();
        engine_.chkStats.Value = stats ? ticked : CheckState::Unchecked;
        engine_.chkStatsClick();
        engine_.chkTextOutput.Value = textOutput ? ticked : CheckState::Unchecked;
        engine_.txtInput.Text = input;
        engine_.txtInputChange();
    }
    const std::string typed = engine_.txtInput.Text.get();
    const std::size_t n = model::chars(typed).size();
    if (!closed_) {
        check(input.starts_with(typed) && n == std::min<std::size_t>(10, model::chars(input).size()),
              "the input box keeps the first ten characters");
        check(engine_.lblPotential.Caption.get() == std::to_string(model::potential(n, shorter)), "Potential Words");
    }

    host_.arm(action, at);
    engine_.btnFindClick();
    const Action fired = host_.fired();
    if (closed_) {
        check(fuzz::recordedWords(engine_) == foundBefore, "a run after closing recorded words");
        return;
    }

    // The full result, and the part of it recorded up to the yield where the action came.
    std::vector<std::string> full;
    std::vector<std::string> upToAction; // recorded by the yield itself
    std::vector<std::string> oneAfter; // and by the one candidate after it, for a spell check
    int yields = 0;
    if (n > 0 && !spell) {
        for (const model::Word& w : model::arrangements(typed, shorter)) {
            full.push_back(w.text);
            if (yields < at) {
                upToAction.push_back(w.text);
                oneAfter.push_back(w.text);
            }
            yields += w.yields;
        }
    } else if (n > 0) {
        bool pastAction = false;
        bool oneMore = false;
        for (const model::Visit& v : model::spellCheck(dict_, typed, shorter, stats, quilbex::kYieldBytes)) {
            const std::string& word = dict_.lines[static_cast<std::size_t>(v.position)];
            if (v.recorded)
                full.push_back(word);
            if (!pastAction && v.recorded)
                upToAction.push_back(word);
            if ((!pastAction || oneMore) && v.recorded)
                oneAfter.push_back(word);
            oneMore = false;
            if (!pastAction && v.yields && ++yields == at) {
                pastAction = true;
                oneMore = true;
            }
        }
    }

    std::vector<std::string> expected = full;
    bool ended = true;
    switch (fired) {
    case Action::Stop:
        // The arrangement search stops right at the yield; the spell check tests one more word.
        expected = spell ? oneAfter : upToAction;
        break;
    case Action::Reset:
        expected.clear();
        break;
    case Action::Close:
        expected = upToAction;
        ended = false;
        closed_ = true;
        check(host_.foundAtAction == upToAction, "the words recorded by the yield");
        break;
    default:
        break;
    }

    const std::vector<std::string> found = fuzz::recordedWords(engine_);
    check(found.size() <= full.size() && std::equal(found.begin(), found.end(), full.begin()),
          "the found words are not a prefix of the full result");
    check(found == expected, "the found words");
    check(engine_.lngFound == static_cast<std::int32_t>(found.size()), "lngFound");
    check(engine_.txtOutput.Text.get() == (textOutput ? model::outputBox(expected, ended) : std::string()),
          "the output box");
    if (closed_)
        return;
    checkIdle();
    if (!spell && fired != Action::Reset)
        check(engine_.lngCounter == engine_.lngFound, "lngCounter after an arrangement search");
    if (n > 0 && (fired == Action::None || fired == Action::FindAgain || fired == Action::TimerTick)) {
        check(engine_.lblFound.Caption.get() == (stats ? std::to_string(found.size()) : "0"), "Words Found");
        check(engine_.lblComplete.Caption.get() == (stats ? "100%" : "0%"), "% Complete");
    }
    if (fired == Action::Reset)
        check(engine_.lblFound.Caption.get() == "0" && engine_.lngCounter == 0, "Reset clears the statistics");
}

} // namespace

// A phrase search as quilbex-cli runs it, checked against the brute-force model: the phrases as
// sets, their count, and a limit. Bytes become characters through small alphabets, so the text
// is valid UTF-8 with capitals, punctuation, blanks and a two-byte letter, and the model stays
// quick: at most 16 lines of up to 5 characters and a text of up to 8 characters, 3 of them blanks.
//   options: bits 0-1 most words (0: any), bits 2-3 fewest letters - 1, bit 4 contains a word,
//   bit 5 a limit (the next byte, % 8 + 1); then the line count, each line (length, characters,
//   line end), the text (length, characters), the word contained (length, characters).
void phraseStep(Input& in)
{
    static const std::vector<std::string> wordChars{"a", "b", "c", "d", "e", "a", "b", "A", "'", "\xC3\xA9"};
    static const std::vector<std::string> textChars{"a", "b", "c", "d", "e", "E", "?", " ", "-", "\xC3\xA9"};
    static const char* const lineEnds[] = {"\n", "\r\n", "\r"};
    const std::uint8_t options = in.byte();
    const std::uint64_t limit = options & 0x20 ? in.byte() % 8 + 1 : 0;
    std::vector<std::string> lines;
    std::string file;
    for (int n = in.byte() % 17, i = 0; i < n; ++i) {
        std::string line;
        for (int len = in.byte() % 5 + 1, k = 0; k < len; ++k)
            line += wordChars[in.byte() % wordChars.size()];
        lines.push_back(line);
        file += line + lineEnds[in.byte() % 3];
    }
    model::PhraseQuery query;
    // Each blank multiplies the work by up to 26: at most three.
    for (int len = in.byte() % 9, k = 0, blanks = 0; k < len; ++k) {
        const std::string& c = textChars[in.byte() % textChars.size()];
        blanks += c == "?";
        query.text += c == "?" && blanks > 3 ? "a" : c;
    }
    query.maxWords = options & 3;
    query.minLength = ((options >> 2) & 3) + 1;
    if (options & 0x10)
        for (int len = in.byte() % 3 + 1, k = 0; k < len; ++k)
            query.contains += "abcde"[in.byte() % 5];
    context = "phrases of \"" + query.text + "\" contains \"" + query.contains + "\" in a list of " +
        std::to_string(lines.size()) + " lines";

    writeListFile(file);
    quilbex::WordListReader reader;
    quilbex::Dictionary dict;
    std::array<std::int32_t, 27> index{};
    quilbex::LoadResult loaded = reader.open(listFile());
    if (loaded.ok())
        loaded = quilbex::loadWordList(reader, dict, index);
    check(loaded.ok() == !lines.empty(), "a list of phrase words loads");
    if (!loaded.ok())
        return;

    quilbex::PhraseOptions o;
    o.maxWords = query.maxWords;
    o.minLength = query.minLength;
    o.contains = query.contains;
    const auto expected = model::phrases(lines, query);
    quilbex::StringSink all;
    const auto written = quilbex::writePhrases(dict, static_cast<std::size_t>(index[26]), query.text, o, all);
    check(model::sortedPhrases(all.text) == expected, "the phrases");
    check(written.lines == expected.size() && all.lines == static_cast<std::int64_t>(expected.size()),
          "the number of phrases written");
    quilbex::StringSink none;
    check(quilbex::countPhrases(dict, static_cast<std::size_t>(index[26]), query.text, o, none).lines ==
              expected.size(),
          "the phrases counted");
    if (limit != 0) {
        o.limit = limit;
        quilbex::StringSink some;
        quilbex::writePhrases(dict, static_cast<std::size_t>(index[26]), query.text, o, some);
        const auto got = model::sortedPhrases(some.text);
        check(got.size() == std::min<std::size_t>(limit, expected.size()), "the number of phrases under a limit");
        check(std::includes(expected.begin(), expected.end(), got.begin(), got.end()) &&
                  std::adjacent_find(got.begin(), got.end()) == got.end(),
              "the phrases under a limit");
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    Session session;
    for (int step = 0; step < 8 && !in.empty(); ++step) {
        const std::uint8_t kind = in.byte();
        tuneSteps(kind >> 2);
        if (kind % 8 == 6) {
            phraseStep(in);
        } else if (kind % 4 == 0) {
            const Action action = actionOf(in.byte());
            const int at = in.word();
            const std::string bytes = in.bytes(in.word());
            writeListFile(bytes);
            session.load(listFile(), &bytes, action, at);
        } else if (kind % 4 == 1) {
            session.load(in.byte() % 2 ? "/" : "/nonexistent/quilbex-fuzz/words.txt", nullptr, Action::None, 0);
        } else {
            const std::uint8_t options = in.byte();
            const Action action = actionOf(in.byte());
            const int at = in.word();
            session.search(options, action, at, in.bytes(in.byte() % 41));
        }
    }
    return 0;
}
