// LevelVerifier: proves that a position is a level. It owns the engine search
// (played exactly as the trainer plays it), the exhaustive mate solver and one
// rules record; one verifier serves many positions, one at a time.
#pragma once

#include <kivra/board.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct KivraPos;

namespace tarvik {
class Search;
class MateSolver;
}

namespace puzzleforge {

// The node limit of the trainer's "go nodes" command, for both sides.
inline constexpr uint64_t TrainerEngineNodes = 10077696;

struct VerifyOptions {
    int maxPlies = 21;                  // longer mates are not levels
    uint64_t proofNodes = 40'000'000;   // budget of the exhaustive proof
    // Generated levels must also have the shape of a puzzle: one winning first
    // move, no early mate in one along the line, and a defender with choices.
    bool puzzleShape = false;
    int expectedPlies = 0;              // when non-zero, the proven length must match
};

// One move of the line the engine plays, with what grading needs to know.
struct LineStep {
    kivra::Move move = 0;
    uint32_t status = 0;      // KIVRA_* bits of the move
    int choices = 0;          // legal moves the mover had
    bool offered = false;     // a red move whose piece black can take at once
};

struct Verdict {
    bool ok = false;
    bool budgetSpent = false;   // failed only because the proof ran out of nodes
    std::string failure;
    int plies = 0;              // proven shortest forced mate
    std::vector<LineStep> line; // the engine's line, ending in mate when ok
    bool blackThreatens = false;  // black would mate in one if it were its move
    uint64_t proofNodes = 0;
};

class LevelVerifier {
public:
    LevelVerifier();
    ~LevelVerifier();
    LevelVerifier(const LevelVerifier&) = delete;
    LevelVerifier& operator=(const LevelVerifier&) = delete;

    Verdict Verify(std::string_view fen, const VerifyOptions& options);

    // The move the trainer's engine plays in the position after the moves.
    kivra::Move EngineMove(std::string_view fen, const std::vector<kivra::Move>& moves, int* mateScorePlies = nullptr);

private:
    bool ProveLength(std::string_view fen, int hint, const VerifyOptions& options, Verdict& verdict);
    bool CheckShape(std::string_view fen, const VerifyOptions& options, Verdict& verdict);
    bool PlayEngineLine(std::string_view fen, int cap, Verdict& verdict);

    std::unique_ptr<tarvik::Search> search;
    std::unique_ptr<tarvik::MateSolver> solver;
    std::unique_ptr<KivraPos> record;
};

}  // namespace puzzleforge
