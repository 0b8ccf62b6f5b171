/*
 * Reads and writes the level file, one line per level: the FEN, "; mate in N; ", the source in
 * GBK, and CR LF. The writer sorts by score and then FEN, cuts the list to MaxLevels, and writes a
 * temporary file that it renames over the target. The reader accepts any line break. PackRank,
 * MirrorPlacement and MirrorKey give the key under which a position and its mirror are equal.
 */
#include "levelfile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iconv.h>
#include <sstream>

namespace puzzleforge {

namespace {

std::string Convert(std::string_view text, const char* to, const char* from, bool* ok)
{
    if (ok)
        *ok = true;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        if (ok)
            *ok = false;
        return std::string(text);
    }
    // The output buffer is twice the input plus 16 bytes. A GBK character of two bytes becomes at
    // most three in UTF-8, so that is enough.
    std::string in(text), out(text.size() * 2 + 16, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    size_t inLeft = in.size(), outLeft = out.size();
    const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // On any failure the input comes back unchanged and *ok, when given, is false.
    if (done == static_cast<size_t>(-1)) {
        if (ok)
            *ok = false;
        return std::string(text);
    }
    out.resize(out.size() - outLeft);
    return out;
}

std::string Placement(std::string_view fen) { return std::string(fen.substr(0, fen.find(' '))); }

}  // namespace

std::string Utf8ToGbk(std::string_view text, bool* ok) { return Convert(text, "GBK", "UTF-8", ok); }
std::string GbkToUtf8(std::string_view text, bool* ok) { return Convert(text, "UTF-8", "GBK", ok); }

// Equal scores are ordered by FEN, so the order does not depend on how the levels were added. The
// cut comes after the sort and keeps the lowest scores.
bool WriteLevelFile(const std::string& path, std::vector<Level> levels, std::string& error)
{
    std::stable_sort(levels.begin(), levels.end(), [](const Level& a, const Level& b) {
        return a.score != b.score ? a.score < b.score : a.fen < b.fen;
    });
    if (levels.size() > MaxLevels)
        levels.resize(MaxLevels);
    std::string bytes;
    for (const Level& level : levels) {
        bool ok = true;
        const std::string source = Utf8ToGbk(level.source, &ok);
        // A single source that cannot be encoded fails the whole write, before any file is
        // touched.
        if (!ok) {
            error = "source not writable in GBK: " + level.source;
            return false;
        }
        bytes += level.fen + "; mate in " + std::to_string(level.plies) + "; " + source + "\r\n";
    }
    // Written beside the target and renamed, so a reader never sees half a file.
    const std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            error = "cannot write " + temp;
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot rename " + temp;
        return false;
    }
    return true;
}

bool ReadLevelFile(const std::string& path, std::vector<FileEntry>& entries, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string bytes = buffer.str();
    entries.clear();
    size_t pos = 0;
    int lineNo = 0;
    while (pos < bytes.size()) {
        // A CR, an LF or a CR LF each end one line, and a CR LF counts as a single break.
        size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = bytes.size();
        const std::string line = bytes.substr(pos, end - pos);
        pos = end;
        if (pos < bytes.size() && bytes[pos] == '\r')
            ++pos;
        if (pos < bytes.size() && bytes[pos] == '\n')
            ++pos;
        ++lineNo;
        // Blank lines are skipped but still counted, so entry.line matches the file's own line
        // numbers.
        if (line.find_first_not_of(' ') == std::string::npos)
            continue;
        FileEntry entry;
        entry.line = lineNo;
        const size_t semi = line.find(';');
        std::string fen = line.substr(0, semi);
        fen.erase(fen.find_last_not_of(' ') + 1);
        entry.fen = fen;
        if (semi != std::string::npos) {
            const std::string comment = line.substr(semi + 1);
            const size_t mate = comment.find("mate in ");
            if (mate != std::string::npos)
                entry.plies = std::atoi(comment.c_str() + mate + 8);
            const size_t second = comment.find(';');
            if (second != std::string::npos) {
                std::string source = comment.substr(second + 1);
                source.erase(0, source.find_first_not_of(' '));
                // No ok flag is passed, so a source that will not convert is kept as its raw
                // bytes.
                entry.source = GbkToUtf8(source);
            }
        }
        entries.push_back(entry);
    }
    return true;
}

// '.' and '\0' count as empty, so "..R......" packs to "2R6"; a rank has at most nine cells, which
// keeps the count one digit.
std::string PackRank(std::string_view cells)
{
    std::string out;
    int empty = 0;
    for (char c : cells) {
        if (c == '.' || c == '\0') {
            ++empty;
            continue;
        }
        if (empty)
            out += static_cast<char>('0' + empty);
        empty = 0;
        out += c;
    }
    if (empty)
        out += static_cast<char>('0' + empty);
    return out;
}

// Each rank is expanded, reversed and repacked in place, so "2R6" becomes "6R2". The rank order is
// unchanged, which makes this a left-right mirror.
std::string MirrorPlacement(std::string_view fen)
{
    std::string out;
    std::string rank;
    auto flush = [&] {
        std::string expanded;
        for (char c : rank) {
            if (c >= '1' && c <= '9')
                expanded.append(static_cast<size_t>(c - '0'), '.');
            else
                expanded += c;
        }
        std::reverse(expanded.begin(), expanded.end());
        out += PackRank(expanded);
        rank.clear();
    };
    for (char c : Placement(fen)) {
        if (c == '/') {
            flush();
            out += '/';
        } else {
            rank += c;
        }
    }
    flush();
    return out;
}

std::string MirrorKey(std::string_view fen)
{
    const std::string placement = Placement(fen), mirrored = MirrorPlacement(fen);
    const size_t space = fen.find(' ');
    const char side = space != std::string_view::npos && space + 1 < fen.size() ? fen[space + 1] : 'w';
    // Taking the smaller placement gives a position and its mirror the same key. A side letter of
    // 'r' is folded into 'w', and a missing side counts as 'w'.
    return std::min(placement, mirrored) + ' ' + (side == 'r' ? 'w' : side);
}

}  // namespace puzzleforge
