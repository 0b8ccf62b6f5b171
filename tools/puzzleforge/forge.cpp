/*
 * Builds and checks the trainer's level file. Generate proves classics first and then random
 * positions with one shared LevelVerifier, grades each level and keeps it in a Collection, writing
 * the file at checkpoints and at the end. Merge proves every entry of earlier level files again at
 * its recorded length. VerifyFile rereads a written file, checks line endings, size and mirrored
 * repeats, then proves every level or an even sample. Collection refuses nothing on its own, so
 * each caller asks Has before Add.
 */
#include "forge.h"

#include "classics.h"
#include "generator.h"
#include "grading.h"
#include "legality.h"
#include "levelfile.h"
#include "verify.h"

#include "board.h"
#include "search.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace puzzleforge {

namespace {

using Clock = std::chrono::steady_clock;

// A random position is worth a full proof only when a small search already
// sees a short mate; most are not, and this keeps them cheap.
constexpr uint64_t PrefilterNodes = 150'000;
// The cap applies to the prefilter's hint and to the full proof alike; it equals the longest
// length in DefaultQuotas.
constexpr int GeneratedMaxPlies = 21;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The ordered maps print lengths from shortest up and source kinds in name order.
struct Tally {
    std::map<int, std::map<std::string, int>> byLength;   // plies -> source kind -> count
    std::map<std::string, int> bySource;
    void Add(int plies, const std::string& kind)
    {
        ++byLength[plies][kind];
        ++bySource[kind];
    }
    void Print() const
    {
        std::printf("levels per mate length (plies):\n");
        for (const auto& [plies, kinds] : byLength) {
            std::printf("  %2d:", plies);
            int total = 0;
            for (const auto& [kind, count] : kinds) {
                std::printf(" %s %d", kind.c_str(), count);
                total += count;
            }
            std::printf("  (total %d)\n", total);
        }
        std::printf("levels per source:");
        for (const auto& [kind, count] : bySource)
            std::printf(" %s %d;", kind.c_str(), count);
        std::printf("\n");
    }
};

// Keys are MirrorKey values, so a position, its left-right mirror and its other spelling of red to
// move all count as one. Write may run many times, because WriteLevelFile sorts and cuts its own
// by-value copy and leaves this list in the order added.
class Collection {
public:
    bool Has(const std::string& fen) const { return keys.count(MirrorKey(fen)) != 0; }
    void Add(Level level, const std::string& kind)
    {
        keys.insert(MirrorKey(level.fen));
        tally.Add(level.plies, kind);
        levels.push_back(std::move(level));
    }
    bool Write(const std::string& path)
    {
        std::string error;
        if (!WriteLevelFile(path, levels, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
        return true;
    }
    size_t Size() const { return levels.size(); }
    Tally tally;

private:
    std::vector<Level> levels;
    std::set<std::string> keys;
};

// If the file cannot be read, the reason is printed and the collection stays as it was. A proof
// that ran out of nodes is reported as a spent budget rather than with its failure text.
void CollectClassics(const GenerateOptions& options, LevelVerifier& verifier, Collection& collection)
{
    std::string error;
    const std::vector<Classic> classics = ReadClassics(options.classicsPath, error);
    if (classics.empty()) {
        std::fprintf(stderr, "classics: %s\n", error.c_str());
        return;
    }
    const auto start = Clock::now();
    std::map<std::string, int> dropped;
    int kept = 0;
    for (const Classic& classic : classics) {
        VerifyOptions verify;
        verify.maxPlies = options.classicMaxPlies;
        verify.proofNodes = options.classicProofNodes;
        const auto t0 = Clock::now();
        const Verdict verdict = verifier.Verify(classic.fen, verify);
        std::string why;
        if (!verdict.ok)
            why = verdict.budgetSpent ? "proof budget spent" : verdict.failure;
        else if (collection.Has(classic.fen))
            why = "duplicate of a level already kept";
        if (why.empty()) {
            const Grade grade = GradeLevel(verdict);
            collection.Add({classic.fen, verdict.plies, std::string(ClassicsBookName) + " " + classic.title, grade.score},
                           "classic");
            ++kept;
            std::printf("classic %03d: mate in %d, score %d (%.1f s)\n", classic.number, verdict.plies, grade.score,
                        Seconds(t0));
        } else {
            // Group the reasons by their leading words, without the figures.
            std::string group = why.substr(0, why.find_first_of("0123456789"));
            // When the reason has no digit, find_first_of gives npos and the whole text is the
            // group. A reason such as "longer than 61 plies" would be counted under "longer than
            // ".
            ++dropped[group];
            std::printf("classic %03d: dropped: %s (%.1f s)\n", classic.number, why.c_str(), Seconds(t0));
        }
        std::fflush(stdout);
    }
    std::printf("classics: %d kept of %zu in %.0f s; dropped:\n", kept, classics.size(), Seconds(start));
    for (const auto& [reason, count] : dropped)
        std::printf("  %4d  %s\n", count, reason.c_str());
}

// Draws until every quota is met or options.tries are used up. Each position passes the legality
// check, then a capped engine search that must see red mating, and only then the full
// puzzle-shaped proof. lastCheckpoint is taken by reference, so the checkpoint clock carries on
// from Generate's write after the classics.
void CollectGenerated(const GenerateOptions& options, LevelVerifier& verifier, Collection& collection,
                      Clock::time_point& lastCheckpoint)
{
    const auto start = Clock::now();
    PositionGenerator generator(options.seed, options.threatHeavy);
    tarvik::Search prefilter;
    std::map<int, int> found, quiet;
    int wanted = 0, got = 0, threats = 0;
    for (const auto& [plies, count] : options.quotas)
        wanted += count;
    uint64_t drawn = 0, candidates = 0;
    // wanted is the sum of all quotas, so an empty quota map draws nothing.
    for (; drawn < options.tries && got < wanted; ++drawn) {
        const std::string fen = generator.Next();
        kivra::Board board;
        std::string problem;
        if (!ReadLegalPosition(fen, board, problem))
            continue;
        tarvik::Board quick;
        quick.SetFen(fen);
        tarvik::SearchLimits limits;
        limits.nodes = PrefilterNodes;
        const tarvik::SearchResult seen = prefilter.Run(quick, limits);
        // A positive mate score means red, the side to move, mates.
        if (seen.score <= 0 || !tarvik::IsMateScore(seen.score))
            continue;
        const int hint = tarvik::MatePlies(seen.score);
        // The engine's length may still shrink under proof; a full quota at
        // the hinted length is only skipped when it cannot.
        auto full = [&](int plies) {
            // A length missing from the quotas counts as full, so no level of that length is ever
            // kept.
            const auto it = options.quotas.find(plies);
            return it == options.quotas.end() || found[plies] >= it->second;
        };
        // The mirror lookup runs after the cheaper tests.
        if (hint > GeneratedMaxPlies || (seen.proven && full(hint)) || collection.Has(fen))
            continue;
        ++candidates;
        VerifyOptions verify;
        verify.maxPlies = GeneratedMaxPlies;
        verify.proofNodes = options.generatedProofNodes;
        verify.puzzleShape = true;
        const Verdict verdict = verifier.Verify(fen, verify);
        // The proven length can differ from the hint, so the quota is checked again.
        if (!verdict.ok || full(verdict.plies))
            continue;
        // At quota 160 and 60 percent, quiet levels stop at 96 (96 * 100 >= 160 * 60), and the
        // other 64 must come from positions where black threatens. at() cannot throw here, because
        // full() returned false, which means the length is in the map.
        if (!verdict.blackThreatens && quiet[verdict.plies] * 100 >= options.quotas.at(verdict.plies) * options.quietSharePercent)
            continue;
        const Grade grade = GradeLevel(verdict);
        // The seed and draw index let the same seed draw this position again.
        collection.Add({fen, verdict.plies, "generated, seed " + std::to_string(options.seed) + " #" + std::to_string(drawn),
                        grade.score},
                       "generated");
        ++found[verdict.plies];
        quiet[verdict.plies] += !verdict.blackThreatens;
        threats += verdict.blackThreatens;
        ++got;
        std::printf("generated #%llu: mate in %d, score %d%s; %d of %d after %.0f s\n",
                    static_cast<unsigned long long>(drawn), verdict.plies, grade.score,
                    verdict.blackThreatens ? ", black threatens mate" : "", got, wanted, Seconds(start));
        std::fflush(stdout);
        // The file written here is the collection so far, sorted and cut like the final one. drawn
        // only grows at the loop's end, hence drawn + 1 in the message.
        if (options.checkpointSeconds > 0 && Seconds(lastCheckpoint) > options.checkpointSeconds) {
            collection.Write(options.out);
            lastCheckpoint = Clock::now();
            // What a run stopped right here would have written.
            std::printf("checkpoint: %zu levels written to %s, as with --tries %llu\n", collection.Size(),
                        options.out.c_str(), static_cast<unsigned long long>(drawn + 1));
        }
    }
    std::printf("generated: %d of %d wanted from %llu positions drawn (%llu proved), %d with a mate threat, in %.0f s\n",
                got, wanted, static_cast<unsigned long long>(drawn), static_cast<unsigned long long>(candidates), threats,
                Seconds(start));
}

}  // namespace

// Only odd lengths appear, since red moves first and so mates on its own move. Together they ask
// for 1,100 generated levels.
std::map<int, int> DefaultQuotas()
{
    return {{1, 60}, {3, 130}, {5, 160}, {7, 160}, {9, 150}, {11, 130}, {13, 100}, {15, 80}, {17, 60}, {19, 40}, {21, 30}};
}

// Running the classics first means a random position that mirrors a classic is refused later.
// Generate returns 1 only when the final write fails. More than MaxLevels levels may be kept, and
// the written file then holds the lowest-scoring MaxLevels of them.
int Generate(const GenerateOptions& options)
{
    const auto start = Clock::now();
    auto lastCheckpoint = start;
    LevelVerifier verifier;
    Collection collection;
    if (options.classics) {
        CollectClassics(options, verifier, collection);
        if (options.checkpointSeconds > 0) {
            collection.Write(options.out);
            lastCheckpoint = Clock::now();
        }
    }
    if (options.generated)
        CollectGenerated(options, verifier, collection, lastCheckpoint);
    if (!collection.Write(options.out))
        return 1;
    std::printf("\n%zu levels written to %s%s\n", collection.Size(), options.out.c_str(),
                collection.Size() > MaxLevels ? " (cut to the first 4096)" : "");
    collection.tally.Print();
    std::printf("time taken: %.0f s\n", Seconds(start));
    return 0;
}

// An entry is dropped when its proof fails or when it mirrors a level already kept, so the first
// input listed wins on overlaps. An unreadable input stops the merge with 1 before anything is
// written.
int Merge(const MergeOptions& options)
{
    const auto start = Clock::now();
    LevelVerifier verifier;
    Collection collection;
    int dropped = 0;
    for (const std::string& input : options.inputs) {
        std::vector<FileEntry> entries;
        std::string error;
        if (!ReadLevelFile(input, entries, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        for (const FileEntry& entry : entries) {
            VerifyOptions verify;
            verify.maxPlies = entry.plies;
            verify.expectedPlies = entry.plies;
            verify.proofNodes = options.proofNodes;
            // An entry without a "mate in N" is not searched; a default-built Verdict judges it.
            const Verdict verdict = entry.plies > 0 ? verifier.Verify(entry.fen, verify) : Verdict{};
            if (!verdict.ok || collection.Has(entry.fen)) {
                ++dropped;
                std::printf("%s line %d dropped: %s\n", input.c_str(), entry.line,
                            verdict.ok ? "duplicate" : verdict.failure.c_str());
                continue;
            }
            // rfind from position 0 matches only at the start, so this is a prefix test.
            const bool classic = entry.source.rfind(ClassicsBookName, 0) == 0;
            collection.Add({entry.fen, verdict.plies, entry.source, GradeLevel(verdict).score},
                           classic ? "classic" : "generated");
        }
        std::printf("%s: read, %.0f s so far\n", input.c_str(), Seconds(start));
        std::fflush(stdout);
    }
    if (!collection.Write(options.out))
        return 1;
    std::printf("\n%zu levels written to %s, %d dropped\n", collection.Size(), options.out.c_str(), dropped);
    collection.tally.Print();
    std::printf("time taken: %.0f s\n", Seconds(start));
    return 0;
}

// Returns how many problems were found, with each failing level and each file problem counting
// one, so 0 means the file passed. The file is read a second time as raw bytes for the line-ending
// check.
int VerifyFile(const std::string& path, const VerifyFileOptions& options)
{
    const auto start = Clock::now();
    std::vector<FileEntry> entries;
    std::string error;
    if (!ReadLevelFile(path, entries, error)) {
        std::printf("%s\n", error.c_str());
        return 1;
    }
    int failures = 0;
    auto fileProblem = [&](const std::string& what) {
        std::printf("file: %s\n", what.c_str());
        ++failures;
    };
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string bytes = buffer.str();
        for (size_t i = 0; i < bytes.size(); ++i) {
            const bool lf = bytes[i] == '\n', cr = bytes[i] == '\r';
            // Flags an LF with no CR before it or a CR with no LF after it. Only the first bad
            // ending is reported.
            if ((lf && (i == 0 || bytes[i - 1] != '\r')) || (cr && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) {
                fileProblem("a line does not end in CR LF at byte " + std::to_string(i));
                break;
            }
        }
        if (!bytes.empty() && bytes.back() != '\n')
            fileProblem("the last line has no CR LF");
    }
    if (entries.empty())
        fileProblem("no level");
    if (entries.size() > MaxLevels)
        fileProblem(std::to_string(entries.size()) + " levels, more than the trainer reads");
    std::map<std::string, int> seen;
    for (const FileEntry& entry : entries) {
        // The message names the first line that held the key.
        const auto [it, fresh] = seen.emplace(MirrorKey(entry.fen), entry.line);
        if (!fresh)
            fileProblem("line " + std::to_string(entry.line) + " repeats line " + std::to_string(it->second)
                        + " or its mirror");
    }

    std::vector<size_t> picked;
    const size_t count = entries.size();
    // Otherwise the indices are i * count / sample; for 1,000 levels and a sample of 3 that gives
    // 0, 333 and 666.
    if (options.sample == 0 || options.sample >= count) {
        for (size_t i = 0; i < count; ++i)
            picked.push_back(i);
    } else {
        // Spread evenly over the file, so the sample climbs with the series.
        for (size_t i = 0; i < options.sample; ++i)
            picked.push_back(i * count / options.sample);
    }
    LevelVerifier verifier;
    int levelFailures = 0;
    size_t done = 0;
    for (size_t index : picked) {
        const FileEntry& entry = entries[index];
        std::string why;
        if (entry.plies <= 0) {
            why = "no \"mate in N\" in the comment";
        } else {
            VerifyOptions verify;
            verify.maxPlies = entry.plies;
            verify.expectedPlies = entry.plies;
            verify.proofNodes = options.proofNodes;
            const Verdict verdict = verifier.Verify(entry.fen, verify);
            if (!verdict.ok)
                why = verdict.failure;
        }
        ++done;
        if (!why.empty()) {
            ++levelFailures;
            std::printf("line %d: %s: %s\n", entry.line, entry.fen.c_str(), why.c_str());
        }
        // Progress goes to stderr so stdout holds only failures and the summary.
        if (done % 50 == 0) {
            std::fprintf(stderr, "%zu of %zu verified, %.0f s\n", done, picked.size(), Seconds(start));
        }
        std::fflush(stdout);
    }
    failures += levelFailures;
    std::printf("%zu levels in the file; %zu verified, %d failed; %d file problems; %.1f s\n", count, picked.size(),
                levelFailures, failures - levelFailures, Seconds(start));
    return failures;
}

}  // namespace puzzleforge
