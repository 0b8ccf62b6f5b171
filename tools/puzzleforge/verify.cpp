/*
 * Decides whether a position is a level by running checks in a fixed order, stopping at the first
 * failure. The rules must accept the position, the trainer's engine must see a mate for red, and
 * the exhaustive solver must prove the shortest length. The engine, playing both sides, must then
 * deliver that mate under the rules record, and generated levels must also pass the shape checks.
 * Each solver phase sets its node limit as the solver's running count plus its budget, so one
 * solver serves many positions, one at a time.
 */
#include "verify.h"

#include "legality.h"

#include <kivra.h>
#include <kivra/record.h>

#include "board.h"
#include "matesolver.h"
#include "search.h"

namespace puzzleforge {

namespace {

// Slack for an engine line that takes a longer road than the shortest mate.
constexpr int LineSlackPlies = 20;

// Marks the verdict failed; a later call replaces the earlier reason.
void Fail(Verdict& verdict, std::string why)
{
    verdict.ok = false;
    verdict.failure = std::move(why);
}

}  // namespace

LevelVerifier::LevelVerifier()
    : search(std::make_unique<tarvik::Search>()), solver(std::make_unique<tarvik::MateSolver>()),
      record(std::make_unique<KivraPos>())
{
}

LevelVerifier::~LevelVerifier() = default;

// Rebuilds the board from the level text and the moves so far on every call, so each search sees
// the same history the trainer's engine sees.
kivra::Move LevelVerifier::EngineMove(std::string_view fen, const std::vector<kivra::Move>& moves, int* mateScorePlies)
{
    // The trainer sends "position fen <level> moves ..." and "go nodes ...":
    // rebuild the same board with the same history, and search it the same way.
    tarvik::Board board;
    board.SetFen(fen);
    for (kivra::Move m : moves)
        board.MakeMove(static_cast<tarvik::Move>(m));
    tarvik::SearchLimits limits;
    limits.nodes = TrainerEngineNodes;
    const tarvik::SearchResult result = search->Run(board, limits);
    if (mateScorePlies)
        *mateScorePlies = result.score > 0 && tarvik::IsMateScore(result.score) ? tarvik::MatePlies(result.score) : 0;
    return result.best;
}

bool LevelVerifier::ProveLength(std::string_view fen, int hint, const VerifyOptions& options, Verdict& verdict)
{
    tarvik::Board board;
    board.SetFen(fen);
    const uint64_t start = solver->Nodes();
    // The limit is relative to the solver's running count, so only the nodes of this proof count
    // against the budget.
    solver->SetNodeLimit(start + options.proofNodes);
    // Records the nodes used and, only when the solver ran out, turns the verdict into a budget
    // failure, because a negative answer after exhaustion proves nothing.
    auto spent = [&] {
        verdict.proofNodes = solver->Nodes() - start;
        if (!solver->Exhausted())
            return false;
        verdict.budgetSpent = true;
        Fail(verdict, "proof budget of " + std::to_string(options.proofNodes) + " nodes spent");
        return true;
    };
    // The engine's length is where a proof is cheapest to start: confirm it,
    // then refute every shorter length.
    int plies = std::min(hint, options.maxPlies);
    // Red mates on its own moves, so lengths are odd: a hint of 8 starts at 7, and a hint of 25
    // with the default maxPlies of 21 starts at 21.
    if (plies % 2 == 0)
        --plies;
    if (!solver->MatesWithin(board, plies)) {
        // Checked first so that a proof cut short is reported as spent budget, not as a refuted
        // mate.
        if (spent())
            return false;
        Fail(verdict, hint > options.maxPlies ? "no forced mate within " + std::to_string(options.maxPlies) + " plies"
                                              : "the engine's mate in " + std::to_string(hint) + " does not hold");
        return false;
    }
    // Step down by two while a shorter mate holds: starting from 7, a mate within 5 but not within
    // 3 stops at 5.
    while (plies > 1) {
        const bool shorter = solver->MatesWithin(board, plies - 2);
        if (spent())
            return false;
        if (!shorter)
            break;
        plies -= 2;
    }
    // Also records proofNodes when the loop never ran, as when the length starts at 1.
    spent();
    verdict.plies = plies;
    if (options.expectedPlies && options.expectedPlies != plies) {
        Fail(verdict, "proven mate in " + std::to_string(plies) + ", the file says " + std::to_string(options.expectedPlies));
        return false;
    }
    return true;
}

bool LevelVerifier::CheckShape(std::string_view fen, const VerifyOptions& options, Verdict& verdict)
{
    tarvik::Board board;
    board.SetFen(fen);
    const uint64_t start = solver->Nodes();
    solver->SetNodeLimit(start + options.proofNodes);
    int winning = 0;
    // Counts red first moves after which black is mated within the remaining plies; counting stops
    // at two because only uniqueness matters.
    for (tarvik::Move m : tarvik::Search::RootMoves(board)) {
        board.MakeMove(m);
        winning += solver->MatedWithin(board, verdict.plies - 1);
        board.UndoMove();
        if (solver->Exhausted()) {
            verdict.budgetSpent = true;
            Fail(verdict, "proof budget spent on the first moves");
            return false;
        }
        if (winning > 1)
            break;
    }
    if (winning != 1) {
        Fail(verdict, winning == 0 ? "no first move keeps the mate" : "more than one first move mates fastest");
        return false;
    }
    // A line shorter than the proven length would mean black gave up a longer
    // defence, or that red had a mate in one before the end.
    if (static_cast<int>(verdict.line.size()) != verdict.plies) {
        Fail(verdict, "the engine's line takes " + std::to_string(verdict.line.size()) + " plies, not "
                          + std::to_string(verdict.plies));
        return false;
    }
    int blackTurns = 0, realChoices = 0;
    // Black's moves sit at the odd indices; a 7-ply line has black turns at 1, 3 and 5, so at
    // least 2 of them need more than one legal move.
    for (size_t i = 1; i < verdict.line.size(); i += 2) {
        ++blackTurns;
        realChoices += verdict.line[i].choices > 1;
    }
    if (realChoices * 2 < blackTurns) {
        Fail(verdict, "black has a single move at most turns");
        return false;
    }
    return true;
}

bool LevelVerifier::PlayEngineLine(std::string_view fen, int cap, Verdict& verdict)
{
    const std::string text(fen);
    kivra::SetRecordFromFen(*record, text);
    std::vector<kivra::Move> moves;
    verdict.line.clear();
    // The engine plays both sides while the rules record judges each move; the cap of twice the
    // proven length plus slack lets a longer engine road still finish.
    for (int ply = 0; ply < cap; ++ply) {
        std::optional<kivra::Board> before = kivra::BoardOfRecord(*record);
        kivra::MoveList legal;
        before->GenerateLegalMoves(legal);
        LineStep step;
        // The count is taken before the move, so for black steps it is black's number of options.
        step.choices = legal.size;
        step.move = EngineMove(fen, moves);
        if (step.move == 0) {
            Fail(verdict, "the engine has no move at ply " + std::to_string(ply + 1));
            return false;
        }
        if (!kivra::TryMove(*record, step.move, step.status)) {
            Fail(verdict, "the rules refuse the engine's " + kivra::MoveCoord(step.move));
            return false;
        }
        moves.push_back(step.move);
        const bool redMoved = ply % 2 == 0;
        if (redMoved && !(step.status & KIVRA_NO_MOVES)) {
            std::optional<kivra::Board> after = kivra::BoardOfRecord(*record);
            kivra::MoveList replies;
            after->GenerateLegalMoves(replies);
            // offered is set when any black reply lands on the moved piece's square, unless the
            // piece on that square is a King.
            for (kivra::Move r : replies)
                step.offered = step.offered || kivra::MoveDst(r) == kivra::MoveDst(step.move);
            step.offered = step.offered && kivra::KindOfCode(after->At(kivra::MoveDst(step.move))) != kivra::King;
        }
        verdict.line.push_back(step);
        // No moves for the side to move after a red move is red's mate, the only successful end.
        if (step.status & KIVRA_NO_MOVES) {
            if (redMoved)
                return true;
            Fail(verdict, "the engine as black mates red");
            return false;
        }
        if (step.status & (KIVRA_REPETITION | KIVRA_DRAW_RULE)) {
            Fail(verdict, "the engine's line ends in a draw at ply " + std::to_string(ply + 1));
            return false;
        }
    }
    Fail(verdict, "the engine's line does not mate within " + std::to_string(cap) + " plies");
    return false;
}

Verdict LevelVerifier::Verify(std::string_view fen, const VerifyOptions& options)
{
    Verdict verdict;
    kivra::Board board;
    std::string problem;
    if (!ReadLegalPosition(fen, board, problem)) {
        Fail(verdict, problem);
        return verdict;
    }
    int hint = 0;
    EngineMove(fen, {}, &hint);
    if (hint == 0) {
        Fail(verdict, "the engine sees no mate for red");
        return verdict;
    }
    if (!ProveLength(fen, hint, options, verdict))
        return verdict;
    if (!PlayEngineLine(fen, 2 * verdict.plies + LineSlackPlies, verdict))
        return verdict;
    if (options.puzzleShape && !CheckShape(fen, options, verdict))
        return verdict;

    tarvik::Board threat;
    threat.SetFen(fen);
    // Passing the turn with a null move asks whether black has a mate in one; the check is skipped
    // when red is in check, leaving blackThreatens false.
    if (!threat.InCheck()) {
        threat.MakeNullMove();
        solver->SetNodeLimit(0);
        verdict.blackThreatens = solver->MatesWithin(threat, 1);
        threat.UndoNullMove();
    }
    verdict.ok = true;
    return verdict;
}

}  // namespace puzzleforge
