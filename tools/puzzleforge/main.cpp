// puzzleforge: makes and checks the trainer's level file.
//   puzzleforge generate [options] OUT.EPD
//   puzzleforge verify FILE [--sample N] [--proof-nodes N]
//   puzzleforge merge OUT.EPD IN.EPD... [--proof-nodes N]
#include "forge.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Prints the synopsis of all three commands to stderr; every argument error in main returns 2
// after it.
void Usage()
{
    std::fprintf(stderr,
                 "usage: puzzleforge generate [--classics FILE] [--no-classics] [--no-generated] [--seed N]\n"
                 "                            [--tries N] [--classic-proof-nodes N] [--classic-max-plies N]\n"
                 "                            [--proof-nodes N] [--quota PLIES=COUNT]... [--quiet-share PERCENT]\n"
                 "                            [--threat-heavy] [--checkpoint SECONDS] OUT.EPD\n"
                 "       puzzleforge verify FILE [--sample N] [--proof-nodes N]\n"
                 "       puzzleforge merge OUT.EPD IN.EPD... [--proof-nodes N]\n");
}

// Accepts only a whole decimal number: an empty text or any trailing character, as in "10k",
// returns false and leaves value untouched.
bool ParseCount(const char* text, uint64_t& value)
{
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text, &end, 10);
    // *text catches the empty string, where strtoull leaves end at the start and *end would pass;
    // *end catches leftover characters.
    if (!*text || *end)
        return false;
    value = v;
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    // Every command needs at least one more word, such as the output or input path for merge and
    // verify.
    if (argc < 3) {
        Usage();
        return 2;
    }
    const std::string command = argv[1];
    if (command == "generate") {
        puzzleforge::GenerateOptions options;
        // The classics path starts at the build-time PUZZLEFORGE_CLASSICS and is replaced by
        // --classics.
        options.classicsPath = PUZZLEFORGE_CLASSICS;
        bool quotaGiven = false;
        for (int i = 2; i < argc; ++i) {
            const std::string a = argv[i];
            uint64_t v = 0;
            // Options that take a value match only when one follows; otherwise they fall through
            // to the usage error, since they start with '-'.
            const bool hasValue = i + 1 < argc;
            if (a == "--no-classics") {
                options.classics = false;
            } else if (a == "--threat-heavy") {
                options.threatHeavy = true;
            } else if (a == "--no-generated") {
                options.generated = false;
            } else if (a == "--classics" && hasValue) {
                options.classicsPath = argv[++i];
            } else if (a == "--quota" && hasValue) {
                const std::string q = argv[++i];
                const size_t eq = q.find('=');
                // The first --quota drops the default table and later ones add to it, so "--quota
                // 5=30 --quota 7=20" leaves exactly {5:30, 7:20}.
                if (!quotaGiven)
                    options.quotas.clear();
                quotaGiven = true;
                // atoi stops at '=', so "5=30" gives key 5 and count 30; without '=' the count is
                // 0.
                options.quotas[std::atoi(q.c_str())] = eq == std::string::npos ? 0 : std::atoi(q.c_str() + eq + 1);
            } else if (hasValue && ParseCount(argv[i + 1], v)
                       && (a == "--seed" || a == "--tries" || a == "--classic-proof-nodes" || a == "--classic-max-plies"
                           || a == "--proof-nodes" || a == "--checkpoint" || a == "--quiet-share")) {
                ++i;
                if (a == "--seed") options.seed = v;
                else if (a == "--tries") options.tries = v;
                else if (a == "--classic-proof-nodes") options.classicProofNodes = v;
                else if (a == "--classic-max-plies") options.classicMaxPlies = static_cast<int>(v);
                else if (a == "--proof-nodes") options.generatedProofNodes = v;
                else if (a == "--quiet-share") options.quietSharePercent = static_cast<int>(v);
                else options.checkpointSeconds = static_cast<int>(v);
            } else if (a[0] != '-' && options.out.empty()) {
                // Only the first bare word becomes the output; a second one reaches the usage
                // error.
                options.out = a;
            } else {
                Usage();
                return 2;
            }
        }
        // Defaults apply only when no --quota was given at all.
        if (!quotaGiven)
            options.quotas = puzzleforge::DefaultQuotas();
        if (options.out.empty()) {
            Usage();
            return 2;
        }
        return puzzleforge::Generate(options);
    }
    if (command == "verify") {
        puzzleforge::VerifyFileOptions options;
        const std::string path = argv[2];
        for (int i = 3; i < argc; ++i) {
            const std::string a = argv[i];
            uint64_t v = 0;
            // Both verify options need a numeric value; anything else, including a stray bare
            // word, is a usage error.
            if (i + 1 < argc && ParseCount(argv[i + 1], v) && (a == "--sample" || a == "--proof-nodes")) {
                ++i;
                if (a == "--sample") options.sample = v;
                else options.proofNodes = v;
            } else {
                Usage();
                return 2;
            }
        }
        // Any failure from VerifyFile becomes 1, keeping 2 for usage errors.
        return puzzleforge::VerifyFile(path, options) == 0 ? 0 : 1;
    }
    if (command == "merge") {
        puzzleforge::MergeOptions options;
        options.out = argv[2];
        for (int i = 3; i < argc; ++i) {
            const std::string a = argv[i];
            uint64_t v = 0;
            // A --proof-nodes with a missing or non-numeric value falls to the usage error,
            // because it starts with '-'.
            if (a == "--proof-nodes" && i + 1 < argc && ParseCount(argv[i + 1], v)) {
                options.proofNodes = v;
                ++i;
            } else if (a[0] != '-') {
                // Every bare word after the output path is an input, kept in command-line order.
                options.inputs.push_back(a);
            } else {
                Usage();
                return 2;
            }
        }
        if (options.inputs.empty()) {
            Usage();
            return 2;
        }
        return puzzleforge::Merge(options);
    }
    Usage();
    return 2;
}
