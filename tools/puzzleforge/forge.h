// PuzzleForge: the two runs of the forge. Generate collects levels from the
// classics and from random positions, verifies and grades each, and writes the
// level file; VerifyFile proves a written file again. Both print progress and
// a summary to stdout and keep nothing between runs.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace puzzleforge {

struct GenerateOptions {
    std::string out;
    std::string classicsPath;
    bool classics = true;
    bool generated = true;
    uint64_t seed = 1;
    uint64_t tries = 3'000'000;          // random positions drawn at most
    uint64_t classicProofNodes = 30'000'000;
    int classicMaxPlies = 61;
    uint64_t generatedProofNodes = 20'000'000;
    std::map<int, int> quotas;           // generated levels wanted per mate length
    // Share of each length's quota open to positions where black threatens
    // nothing; the rest waits for positions where red must keep checking.
    int quietSharePercent = 60;
    bool threatHeavy = false;            // draw positions rich in black counter-play
    int checkpointSeconds = 600;         // 0: write only at the end
};

struct VerifyFileOptions {
    size_t sample = 0;                   // 0: every level
    uint64_t proofNodes = 30'000'000;    // at least what generation allowed
};

struct MergeOptions {
    std::string out;
    std::vector<std::string> inputs;
    uint64_t proofNodes = 30'000'000;
};

// The generated levels wanted per length when no other quota is given.
std::map<int, int> DefaultQuotas();

int Generate(const GenerateOptions& options);
// Joins level files written by separate generate runs (one per source, run
// side by side): every level is verified and graded again, mirrors dropped.
int Merge(const MergeOptions& options);
// Number of failures (file-level problems count as one each).
int VerifyFile(const std::string& path, const VerifyFileOptions& options);

}  // namespace puzzleforge
