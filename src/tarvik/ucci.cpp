/*
 * Runs the text protocol loop: each input line is read with a length cap, split into
 * blank-separated words and dispatched on its first word to handlers that set options, set the
 * position, start a search, or run perft or bench. quit, stop and isready are handled before any
 * wait, so they are answered while a search runs; every other command first waits for the running
 * search to end. Replies from the loop and from the search callbacks all go through Send, which
 * writes each line whole under outMutex. ParseLimits turns the go arguments into limits plus a
 * problem text that Go reports before searching.
 */
#include "ucci.h"

#include <algorithm>
#include <charconv>
#include <istream>
#include <ostream>
#include <vector>

#include "bench.h"
#include "perft.h"

namespace tarvik {

namespace {

// Go refuses perft depths above this. Depth 0 is accepted and reports one node.
constexpr int MaxPerftDepth = 10;

// Breaks text at spaces, tabs and carriage returns and skips runs of them, so "  go  depth 3\r"
// gives go, depth, 3. Newlines are not separators. The views point into text and are valid only
// while it lives.
std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
        const size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// A non-negative decimal number, or -1 when the word is not one (or too large).
int64_t ParseCount(std::string_view word) {
    int64_t value = -1;
    // from_chars accepts a leading minus for a signed type, so "-5" parses and is then rejected by
    // the value check. Overflow sets ec. A trailing non-digit, as in "12x", leaves end short of
    // the word's end.
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || value < 0) return -1;
    return value;
}

// Rebuilds words[from, to) with single spaces, so a FEN typed with extra blanks comes back in
// normal form. An empty range gives an empty string.
std::string Join(const std::vector<std::string_view>& words, size_t from, size_t to) {
    std::string s;
    for (size_t i = from; i < to; ++i) {
        if (!s.empty()) s += ' ';
        s += words[i];
    }
    return s;
}

}  // namespace

UcciEngine::UcciEngine(std::ostream& output) : out(output) {}

// Stopping here means no search is still running, and calling Send, once the members are
// destroyed.
UcciEngine::~UcciEngine() { StopSearch(); }

void UcciEngine::Send(const std::string& line) {
    // The lock is held through the flush, so the whole line reaches the stream before another
    // thread can write.
    std::lock_guard lock(outMutex);
    out << line << '\n';
    out.flush();
}

LineRead ReadCommandLine(std::istream& in, std::string& line) {
    line.clear();
    // Reading the buffer byte by byte with sbumpc keeps line from growing past MaxLineBytes.
    // Because the stream itself is bypassed, eofbit has to be set by hand.
    std::streambuf* source = in.rdbuf();
    bool tooLong = false;
    for (;;) {
        const int c = source->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            // End is returned only when nothing at all was read. A partial last line with no
            // newline breaks out and is returned as Line, and an overlong last line still gives
            // TooLong.
            if (line.empty() && !tooLong) return LineRead::End;
            break;
        }
        if (c == '\n') break;
        // Bytes past the cap are consumed but dropped, so the rest of an overlong line is
        // discarded up to its newline instead of being read as a new command.
        if (line.size() < MaxLineBytes) line.push_back(static_cast<char>(c));
        else tooLong = true;
    }
    if (tooLong) {
        line.clear();
        return LineRead::TooLong;
    }
    return LineRead::Line;
}

ParsedLimits ParseLimits(std::string_view args) {
    const std::vector<std::string_view> w = Split(args);
    ParsedLimits parsed;
    SearchLimits& limits = parsed.limits;
    bool unusable = false;
    for (size_t i = 0; i < w.size(); ++i) {
        if (w[i] == "infinite") {
            limits.infinite = true;
            continue;
        }
        // Unknown words are skipped one by one, together with any values they carry. In "ponder
        // wtime 1000 depth 5", the words ponder, wtime and 1000 are all passed over and depth 5 is
        // kept.
        if (w[i] != "depth" && w[i] != "nodes" && w[i] != "time") continue;
        // A keyword that is the last word has no value, so it counts as unusable, the same as a
        // zero, negative or non-numeric value.
        const int64_t value = i + 1 < w.size() ? ParseCount(w[i + 1]) : -1;
        if (value <= 0) {
            // The word after is left alone: it may be the next keyword.
            unusable = true;
            if (!parsed.problem.empty()) parsed.problem += "; ";
            parsed.problem += std::string(w[i]) + " needs a positive number";
            continue;
        }
        // Steps past the number just consumed, so the keyword is now w[i - 1].
        ++i;
        // Depth is clamped to MaxDepth while still 64-bit, so a huge value cannot wrap when it is
        // cast to int.
        if (w[i - 1] == "depth") limits.depth = static_cast<int>(std::min<int64_t>(value, MaxDepth));
        else if (w[i - 1] == "nodes") limits.nodes = static_cast<uint64_t>(value);
        else limits.timeMs = value;
    }
    // A bad limit forces depth 1 but keeps the other limits that were read. For example, "depth 0
    // nodes 500" sets nodes to 500, searches one ply, and gives the problem "depth needs a
    // positive number".
    if (unusable) limits.depth = 1;
    return parsed;
}

void UcciEngine::Loop(std::istream& in) {
    std::string line;
    for (;;) {
        const LineRead read = ReadCommandLine(in, line);
        if (read == LineRead::End) break;
        if (read == LineRead::TooLong) {
            Send("info string line longer than " + std::to_string(MaxLineBytes) + " bytes ignored");
            continue;
        }
        // HandleLine returns false only for quit, which has already stopped the search, so
        // returning here skips the StopSearch below.
        if (!HandleLine(line)) return;
    }
    // Input has ended: nobody is left to read an answer or to send "stop", so
    // a running search, finite or not, ends now rather than when it would.
    StopSearch();
}

void UcciEngine::WaitForSearch() { engine.Wait(); }

// Waiting after the stop request means the caller goes on only once the search has actually ended.
void UcciEngine::StopSearch() {
    engine.Stop();
    engine.Wait();
}

bool UcciEngine::HandleLine(std::string_view line) {
    const std::vector<std::string_view> words = Split(line);
    if (words.empty()) return true;
    const std::string_view command = words[0];
    // The arguments start right after the first occurrence of the command in the raw line, keeping
    // the original spacing. Only blanks come before the first word, so find cannot match any
    // earlier text.
    const size_t argsAt = line.find(command) + command.size();
    const std::string_view args = line.substr(argsAt);

    if (command == "quit") {
        StopSearch();
        Send("bye");
        return false;
    }
    if (command == "stop") {
        StopSearch();
        return true;
    }
    // isready touches no engine state, so it is answered at once, even during a search.
    if (command == "isready") {
        Send("readyok");
        return true;
    }
    // Everything else acts on the position or the engine state: let a running
    // search finish first rather than change things under it.
    WaitForSearch();
    if (command == "ucci") {
        Send("id name Tarvik 1.0");
        Send("id author the Mirel developers");
        // Advertises the one option SetOption accepts, with the same 1 to 1024 range that it
        // checks.
        Send("option hashsize type spin min 1 max 1024 default 16");
        Send("ucciok");
    } else if (command == "setoption") {
        SetOption(args);
    } else if (command == "position") {
        SetPosition(args);
    } else if (command == "go") {
        Go(args);
    } else if (command == "bench") {
        // The optional depth must be 1 to MaxDepth. Anything else, such as "bench x", is reported
        // and bench does not run.
        int depth = BenchDefaultDepth;
        if (words.size() > 1) {
            const int64_t d = ParseCount(words[1]);
            if (d < 1 || d > MaxDepth) {
                Send("info string bench depth must be 1 to " + std::to_string(MaxDepth));
                return true;
            }
            depth = static_cast<int>(d);
        }
        RunBench([this](const std::string& s) { Send(s); }, depth);
    } else {
        Send("info string unknown command: " + std::string(command));
    }
    return true;
}

void UcciEngine::SetOption(std::string_view args) {
    // Accepts "hashsize 64", "Hash 64" and "name Hash value 64".
    std::vector<std::string_view> w = Split(args);
    // The name/value form is reduced to the short form, so "name Hash value 64" becomes Hash, 64.
    // Any words after the first four are dropped.
    if (w.size() >= 4 && w[0] == "name" && w[2] == "value") w = {w[1], w[3]};
    if (w.size() >= 2 && (w[0] == "hashsize" || w[0] == "Hash" || w[0] == "hash")) {
        const int64_t mb = ParseCount(w[1]);
        if (mb >= 1 && mb <= 1024) {
            engine.SetHashSize(static_cast<size_t>(mb));
            return;
        }
        Send("info string hash size out of range (1 to 1024 MB)");
        return;
    }
    // An empty setoption line is reported without a name.
    Send("info string unknown option" + (w.empty() ? std::string() : ": " + std::string(w[0])));
}

void UcciEngine::SetPosition(std::string_view args) {
    const std::vector<std::string_view> w = Split(args);
    // Without a moves keyword, movesAt stays at w.size(). The FEN then runs to the end, and the
    // move loop below starts past the end and adds nothing.
    size_t movesAt = w.size();
    for (size_t i = 0; i < w.size(); ++i)
        if (w[i] == "moves") {
            movesAt = i;
            break;
        }
    std::string fen;
    if (!w.empty() && w[0] == "startpos") {
        fen = StartFen;
    } else if (!w.empty() && w[0] == "fen") {
        // "fen" with nothing after it passes an empty string to the engine.
        fen = Join(w, 1, movesAt);
    } else {
        Send("info string position needs startpos or fen");
        return;
    }
    std::vector<std::string> moves;
    for (size_t i = movesAt + 1; i < w.size(); ++i) moves.emplace_back(w[i]);
    const PositionResult result = engine.SetPosition(fen, moves);
    switch (result.status) {
    case PositionStatus::Ok: break;
    case PositionStatus::Unreadable: Send("info string unreadable position, the board is empty"); break;
    case PositionStatus::KingExposed:
        Send("info string impossible position: the side not to move is in check or the kings face each other;"
             " the board is empty");
        break;
    case PositionStatus::IllegalMove:
        Send("info string illegal move " + result.refusedMove + ", moves from here on ignored");
        break;
    }
}

void UcciEngine::Go(std::string_view args) {
    const std::vector<std::string_view> w = Split(args);
    for (size_t i = 0; i < w.size(); ++i) {
        // A perft word anywhere in the line takes over the whole go command, and the other limits
        // are ignored.
        if (w[i] != "perft") continue;
        const int64_t depth = i + 1 < w.size() ? ParseCount(w[i + 1]) : -1;
        // A missing or non-numeric depth arrives here as -1 and is refused, as is any depth over
        // MaxPerftDepth.
        if (depth < 0 || depth > MaxPerftDepth) {
            Send("info string perft depth must be 0 to " + std::to_string(MaxPerftDepth));
            return;
        }
        Perft(static_cast<int>(depth));
        return;
    }
    const ParsedLimits parsed = ParseLimits(args);
    // The problem is reported, but the search still runs, with the depth of 1 that ParseLimits
    // set.
    if (!parsed.problem.empty()) Send("info string " + parsed.problem + ", searching one ply");
    // The callbacks can fire while the loop is handling later lines, which is why they write
    // through Send. A best move that tests false is reported as nobestmove.
    engine.Go(
        parsed.limits, [this](const SearchInfo& info) { Send(FormatInfo(info)); },
        [this](Move best) { Send(best ? "bestmove " + MoveToText(best) : std::string("nobestmove")); });
}

// Fields come in a fixed order, followed by every pv move in text form. An empty pv leaves the
// line ending in "pv".
std::string FormatInfo(const SearchInfo& info) {
    std::string line = "info depth ";
    line += std::to_string(info.depth);
    line += " score ";
    line += std::to_string(info.score);
    line += " time ";
    line += std::to_string(info.timeMs);
    line += " nodes ";
    line += std::to_string(info.nodes);
    line += " pv";
    for (Move m : info.pv) {
        line += ' ';
        line += MoveToText(m);
    }
    return line;
}

void UcciEngine::Perft(int depth) {
    uint64_t total = 0;
    // Depth 0 counts the current position as one leaf without generating any moves.
    if (depth == 0) {
        total = 1;
    } else {
        Board board = engine.Position();
        // Each root move prints its subtree count, and these counts add up to the total.
        for (const auto& [move, count] : PerftDivide(board, depth)) {
            Send(MoveToText(move) + ": " + std::to_string(count));
            total += count;
        }
    }
    Send("Nodes searched: " + std::to_string(total));
}

}  // namespace tarvik
