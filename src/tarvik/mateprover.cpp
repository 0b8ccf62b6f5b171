#include "mateprover.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <new>
#include <sys/mman.h>

namespace tarvik {

namespace {

// A quiet move leaves the defender free: it starts with a larger proof
// number than a check with as many replies, so checks are tried first.
constexpr uint32_t QuietPenalty = 8;

uint32_t Add(uint32_t a, uint32_t b) { return std::min<uint64_t>(uint64_t(a) + b, MateProver::Infinity); }

}  // namespace

void MateProver::Table::Free::operator()(Slot* p) const { std::free(p); }

const MateProver::Entry* MateProver::Table::Find(Key key) const {
    if (!slots) return nullptr;
    const size_t mask = SlotCount - 1;
    for (int i = 0; i < Window; ++i) {
        const Slot& s = slots[(key + i) & mask];
        if (s.generation == generation && s.key == key) return &s.entry;
    }
    return nullptr;
}

MateProver::Entry& MateProver::Table::Insert(Key key) {
    if (!slots) {
        // Large pages spare the processor a page-table walk on most
        // lookups, which land anywhere in the table.
        constexpr size_t HugePage = size_t(2) << 20;
        const size_t bytes = (SlotCount * sizeof(Slot) + HugePage - 1) / HugePage * HugePage;
        Slot* memory = static_cast<Slot*>(std::aligned_alloc(HugePage, bytes));
        if (!memory) throw std::bad_alloc();
        madvise(memory, bytes, MADV_HUGEPAGE);
        std::uninitialized_default_construct_n(memory, SlotCount);
        slots.reset(memory);
    }
    const size_t mask = SlotCount - 1;
    // The slot to take: a free one, else one still being worked on, else
    // the first of the window.
    Slot* victim = &slots[key & mask];
    int victimRank = 2;
    for (int i = 0; i < Window; ++i) {
        Slot& s = slots[(key + i) & mask];
        if (s.generation == generation && s.key == key) return s.entry;
        const bool free = s.generation != generation;
        const bool working = !free && s.entry.provenLen < 0 && s.entry.disproven < 0;
        const int rank = free ? 0 : working ? 1 : 2;
        if (rank < victimRank) {
            victim = &s;
            victimRank = rank;
        }
    }
    victim->key = key;
    victim->generation = generation;
    victim->entry = Entry{};
    return victim->entry;
}

void MateProver::Table::Clear() {
    if (++generation == 0) {
        for (size_t i = 0; slots && i < SlotCount; ++i) slots[i].generation = 0;
        generation = 1;
    }
}

bool MateProver::OutOfBudget() const {
    if (budget && nodes >= budget) return true;
    return stopFlag && (nodes & 1023) == 0 && stopFlag->load(std::memory_order_relaxed);
}

void MateProver::StoreProven(int length) {
    Entry& e = table.Insert(board->GetKey());
    if (e.provenLen < 0 || length < e.provenLen) e.provenLen = static_cast<int8_t>(length);
    // Working numbers of another bound say nothing about this result.
    e.bound = -1;
}

void MateProver::StoreDisproven(int remaining) {
    Entry& e = table.Insert(board->GetKey());
    if (remaining > e.disproven) e.disproven = static_cast<int8_t>(remaining);
    e.bound = -1;
}

int MateProver::ProvenWithin(int bound) const {
    const Entry* e = table.Find(board->GetKey());
    if (!e || e->provenLen < 0 || e->provenLen > bound) return -1;
    return e->provenLen;
}

// The numbers of a child from the table, seen from the node that is to move
// there (attacker or defender) with remaining plies; false when the table
// says nothing for that bound.
bool MateProver::FromTable(Key key, int remaining, uint32_t& pn, uint32_t& dn) const {
    const Entry* e = table.Find(key);
    if (!e) return false;
    if (e->provenLen >= 0 && e->provenLen <= remaining) {
        pn = 0;
        dn = Infinity;
        return true;
    }
    if (e->disproven >= remaining) {
        pn = Infinity;
        dn = 0;
        return true;
    }
    if (e->bound == remaining) {
        pn = e->pn;
        dn = e->dn;
        return true;
    }
    return false;
}

void MateProver::Mid(bool attacker, int remaining, uint32_t thpn, uint32_t thdn, uint32_t& pn, uint32_t& dn) {
    if (++nodes % TickNodes == 0 && onTick) onTick(nodes);
    struct Child {
        Move move;
        Key key;
        uint32_t pn, dn;
        bool pathDraw;
    };
    std::array<Child, MaxMoves> children;
    int count = 0;

    if (attacker && (remaining < 1 || board->DrawByRule())) {
        StoreDisproven(remaining);
        pn = Infinity;
        dn = 0;
        return;
    }
    MoveList list;
    board->GenerateLegal(list);
    // 1. The children: their keys, with their table slots fetched ahead, and
    // whether they repeat a position. A position met before, in this line or
    // the game before it, is no way to a mate: the attacker gets nothing
    // from going round in circles.
    for (Move m : list) {
        board->MakeMove(m);
        if (board->RepetitionState() == Repetition::Forbidden) {
            board->UndoMove();
            continue;
        }
        Child& c = children[count++];
        c.move = m;
        c.key = board->GetKey();
        table.Prefetch(c.key);
        c.pathDraw = board->FindOccurrences().count > 0;
        board->UndoMove();
    }
    // 2. Their numbers: from the table, else a first guess. The defender's
    // replies are counted: the fewer, the likelier the proof.
    for (int i = 0; i < count; ++i) {
        Child& c = children[i];
        if (c.pathDraw) {
            c.pn = Infinity;
            c.dn = 0;
        } else if (!FromTable(c.key, remaining - 1, c.pn, c.dn)) {
            c.pn = 1;
            c.dn = 1;
            if (attacker) {
                board->MakeMove(c.move);
                const int replies = board->CountLegal();
                c.pn = static_cast<uint32_t>(std::max(1, replies)) + (board->InCheck() ? 0 : QuietPenalty);
                board->UndoMove();
            }
        }
    }
    if (count == 0) {
        // A side without a move has lost: a mate for the attacker when the
        // defender is stuck, none when the attacker is.
        if (attacker) {
            StoreDisproven(remaining);
            pn = Infinity;
            dn = 0;
        } else {
            StoreProven(0);
            pn = 0;
            dn = Infinity;
        }
        return;
    }
    if (!attacker && (remaining < 2 || board->DrawByRule())) {
        StoreDisproven(remaining);
        pn = Infinity;
        dn = 0;
        return;
    }

    bool pathDraw = false;
    for (;;) {
        // This node's numbers from its children's.
        uint32_t best = Infinity, second = Infinity, total = 0;
        int bestIndex = -1;
        pathDraw = false;
        for (int i = 0; i < count; ++i) {
            const Child& c = children[i];
            const uint32_t mine = attacker ? c.pn : c.dn;
            const uint32_t other = attacker ? c.dn : c.pn;
            total = Add(total, other);
            if (mine < best) {
                second = best;
                best = mine;
                bestIndex = i;
            } else if (mine < second) {
                second = mine;
            }
            pathDraw = pathDraw || c.pathDraw;
        }
        pn = attacker ? best : total;
        dn = attacker ? total : best;
        if (pn >= thpn || dn >= thdn || pn == 0 || dn == 0 || OutOfBudget()) break;

        Child& c = children[bestIndex];
        uint32_t childThpn, childThdn;
        if (attacker) {
            childThpn = std::min(thpn, Add(second, 1));
            childThdn = Add(thdn - dn, c.dn);
        } else {
            childThdn = std::min(thdn, Add(second, 1));
            childThpn = Add(thpn - pn, c.pn);
        }
        board->MakeMove(c.move);
        Mid(!attacker, remaining - 1, childThpn, childThdn, c.pn, c.dn);
        board->UndoMove();
    }

    if (pn == 0) {
        // The length of the proof found: the quickest proved move for the
        // attacker, the slowest reply for the defender.
        int length = attacker ? Infinity : 0;
        for (int i = 0; i < count; ++i) {
            const Child& c = children[i];
            if (attacker && c.pn != 0) continue;
            const Entry* e = table.Find(c.key);
            const int len = e && e->provenLen >= 0 ? e->provenLen : remaining - 1;
            length = attacker ? std::min(length, len) : std::max(length, len);
        }
        StoreProven(length + 1);
        return;
    }
    // A refutation that rests on a repetition holds only for this line.
    if (dn == 0 && !pathDraw) {
        StoreDisproven(remaining);
        return;
    }
    if (dn != 0) {
        Entry& e = table.Insert(board->GetKey());
        e.pn = pn;
        e.dn = dn;
        e.bound = static_cast<int8_t>(remaining);
    }
}

bool MateProver::Search(int bound) {
    uint32_t pn = 0, dn = 0;
    Mid(true, bound, Infinity, Infinity, pn, dn);
    return pn == 0;
}

Move MateProver::ShortestRootMove(int bound, int& length) {
    MoveList list;
    board->GenerateLegal(list);
    Move best = 0;
    length = -1;
    for (Move m : list) {
        board->MakeMove(m);
        const int len = board->RepetitionState() != Repetition::Forbidden ? ProvenWithin(bound - 1) : -1;
        board->UndoMove();
        if (len >= 0 && (length < 0 || len < length)) {
            length = len;
            best = m;
        }
    }
    if (best) ++length;
    return best;
}

MateProver::Result MateProver::ProveMate(Board& position, int maxPlies, uint64_t firstBudget, uint64_t totalBudget,
                                        const std::atomic<bool>* stop, int handOver) {
    board = &position;
    stopFlag = stop;
    table.Clear();
    nodes = 0;
    budget = std::min(firstBudget, totalBudget);
    rootPly = position.PlyCount();
    Result result;
    int bound = maxPlies;
    // The first proof may be long; each next search asks for a shorter one,
    // until none is found: the last one found is then the shortest.
    while (bound >= 1) {
        if (!Search(bound)) {
            if (result.proven && !OutOfBudget()) result.exact = true;
            break;
        }
        int length = 0;
        const Move move = ShortestRootMove(bound, length);
        if (!move) break;
        if (!result.proven) {
            result.firstPlies = length;
            result.firstNodes = nodes;
            budget = totalBudget;
        }
        result.proven = true;
        result.move = move;
        result.plies = length;
        if (length <= 1) {
            result.exact = true;
            break;
        }
        if (length <= handOver) break;
        bound = length - 2;
    }
    result.nodes = nodes;
    return result;
}

MateProver::Result MateProver::LongestDefence(Board& position, int maxPlies, uint64_t nodeBudget,
                                             const std::atomic<bool>* stop) {
    Result result;
    MoveList list;
    position.GenerateLegal(list);
    uint64_t spent = 0;
    bool exact = true;
    int allowed = 0;
    for (Move m : list) {
        position.MakeMove(m);
        if (position.RepetitionState() == Repetition::Forbidden) {
            position.UndoMove();
            continue;
        }
        ++allowed;
        const uint64_t left = nodeBudget > spent ? nodeBudget - spent : 1;
        const Result reply = ProveMate(position, maxPlies - 1, left, stop);
        position.UndoMove();
        spent += reply.nodes;
        if (!reply.proven) {
            // This reply is not proved lost: the prover cannot say which
            // defence is longest.
            result = {};
            result.nodes = spent;
            return result;
        }
        exact = exact && reply.exact;
        if (!result.move || reply.plies + 1 > result.plies) {
            result.move = m;
            result.plies = reply.plies + 1;
        }
    }
    // With no reply at all the side to move is mated already.
    result.proven = true;
    result.exact = exact;
    result.nodes = spent;
    return result;
}

}  // namespace tarvik
