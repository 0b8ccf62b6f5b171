#include "classics.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

namespace puzzleforge {

namespace {

// The text between the first pair of double quotes after the tag.
std::string Quoted(const std::string& line)
{
    const size_t open = line.find('"');
    const size_t close = line.rfind('"');
    if (open == std::string::npos || close <= open)
        return {};
    return line.substr(open + 1, close - open - 1);
}

}  // namespace

std::vector<Classic> ReadClassics(const std::string& path, std::string& error)
{
    std::vector<Classic> classics;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return classics;
    }
    Classic current;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("[EVENT ", 0) == 0) {
            // "<edition> *第NNN局 title", once "<edition> *原_NNN局_title_note":
            // the number is the digits before 局, the title what follows it.
            const std::string event = Quoted(line);
            const std::string ju = "局";
            // The edition's name, before the first blank, has a 局 of its own.
            const size_t blank = event.find(' ');
            const size_t at = event.find(ju, blank == std::string::npos ? 0 : blank);
            size_t digits = at;
            while (digits != std::string::npos && digits > 0 && std::isdigit(static_cast<unsigned char>(event[digits - 1])))
                --digits;
            if (at == std::string::npos || digits == at) {
                current.number = 0;
                current.title = event;
            } else {
                current.number = std::atoi(event.c_str() + digits);
                std::string rest = event.substr(at + ju.size());
                for (char& c : rest)
                    if (c == '_')
                        c = ' ';
                rest.erase(0, rest.find_first_not_of(' '));
                current.title = "第" + event.substr(digits, at - digits) + ju + " " + rest;
            }
        } else if (line.rfind("[FEN ", 0) == 0) {
            current.fen = Quoted(line);
            classics.push_back(current);
            current = Classic{};
        }
    }
    if (classics.empty())
        error = "no position in " + path;
    return classics;
}

}  // namespace puzzleforge
