// MateProver: proves forced mates for the side to move by depth-first
// proof-number search, and then finds their exact length. Proof numbers
// steer the effort to where the defence is thinnest, so a long mate with few
// replies per move is proved in a small part of what a full-width search
// would need; checks come first and quiet moves and sacrifices are tried as
// any other move, so mates that need them are found too.
//
// The game-end rules are those of the board: a side without a legal move has
// lost (stalemate included), the no-capture and no-attacker draws hold, and a
// move the repetition rules refuse is not played. A line that repeats a
// position counts as no mate for the attacker, so no proof leans on a
// repetition. Results depend only on the position, its history and the node
// budget: the same request always gives the same answer.
//
// One prover per search user; its table is cleared by every top-level call.
#ifndef TARVIK_MATEPROVER_H
#define TARVIK_MATEPROVER_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "board.h"

namespace tarvik {

class MateProver {
public:
    struct Result {
        bool proven = false;   // a forced mate was proved
        bool exact = false;    // plies is the shortest mate (or the longest defence)
        int plies = 0;         // mate length in plies from the position
        Move move = 0;         // first move of that line
        uint64_t nodes = 0;
        int firstPlies = 0;    // length of the first proof found, before shortening
        uint64_t firstNodes = 0;   // nodes spent up to that first proof
    };

    // The side to move mates by force within maxPlies (odd)? On success the
    // length is made as short as the budget allows, and move starts a mate
    // of that length.
    Result ProveMate(Board& board, int maxPlies, uint64_t nodeBudget, const std::atomic<bool>* stop = nullptr) {
        return ProveMate(board, maxPlies, nodeBudget, nodeBudget, stop);
    }
    // The same, giving up when no first proof is found within firstBudget
    // nodes; once one is, shortening it may go on to totalBudget, and stops
    // early once the length is at most handOver plies (a caller with a
    // faster way to finish short mates sets it).
    Result ProveMate(Board& board, int maxPlies, uint64_t firstBudget, uint64_t totalBudget,
                     const std::atomic<bool>* stop = nullptr, int handOver = 0);

    // The side to move is mated by force within maxPlies, whatever it plays?
    // On success, move is the reply that makes the attacker's shortest mate
    // longest, and plies that length.
    Result LongestDefence(Board& board, int maxPlies, uint64_t nodeBudget, const std::atomic<bool>* stop = nullptr);

    static constexpr uint32_t Infinity = 1u << 30;

    // Called every TickNodes nodes while the prover works, so that a caller
    // can show it is alive.
    std::function<void(uint64_t nodes)> onTick;
    static constexpr uint64_t TickNodes = 1024;

    struct Entry {
        uint32_t pn = 1, dn = 1;
        int8_t bound = -1;       // remaining plies the working numbers belong to
        int8_t provenLen = -1;   // mate in at most this many plies, whatever the bound
        int8_t disproven = -1;   // no mate within this many plies
    };

    // The positions met, in one flat block (a handful of cache lines per
    // lookup, where a node-based map would chase pointers). A full window
    // gives up an entry, preferably one still being worked on rather than a
    // result; losing one costs time, never correctness. Cleared in constant
    // time by moving to a new generation.
    class Table {
    public:
        const Entry* Find(Key key) const;
        // Starts loading the slots of key, for a Find soon after.
        void Prefetch(Key key) const {
            if (slots) __builtin_prefetch(&slots[key & (SlotCount - 1)]);
        }
        Entry& Insert(Key key);
        void Clear();

    private:
        struct Slot {
            Key key = 0;
            Entry entry;
            uint16_t generation = 0;
        };
        // 2 million slots of 24 bytes.
        static constexpr int Bits = 21;
        static constexpr int Window = 8;
        struct Free {
            void operator()(Slot* p) const;
        };
        std::unique_ptr<Slot[], Free> slots;   // SlotCount of them, once used
        static constexpr size_t SlotCount = size_t(1) << Bits;
        uint16_t generation = 1;
    };

private:
    // One node of the search: the attacker (or defender) to move with
    // `remaining` plies left for the mate.
    void Mid(bool attacker, int remaining, uint32_t thpn, uint32_t thdn, uint32_t& pn, uint32_t& dn);
    bool FromTable(Key key, int remaining, uint32_t& pn, uint32_t& dn) const;
    void StoreProven(int length);
    void StoreDisproven(int remaining);
    bool Search(int bound);
    // The root move whose proof within bound is shortest; length gets its
    // length, and 0 comes back when none is proved.
    Move ShortestRootMove(int bound, int& length);
    bool OutOfBudget() const;
    // Shortest proved length of the current position within bound, -1 if none.
    int ProvenWithin(int bound) const;

    Board* board = nullptr;
    Table table;
    uint64_t nodes = 0;
    uint64_t budget = 0;
    const std::atomic<bool>* stopFlag = nullptr;
    int rootPly = 0;
};

}  // namespace tarvik

#endif
