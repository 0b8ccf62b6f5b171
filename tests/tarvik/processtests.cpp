// The real program behind pipes, as the trainer runs it: every line must
// arrive while the pipe is still open (a fully buffered stdout would hang the
// handshake), and "quit" must end the process.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

// Runs the program named by TARVIK_PROGRAM with its standard input and output on pipes: the test
// writes to in and reads from out, and the destructor ends any child still running.
class EngineProcess {
public:
    EngineProcess() {
        int toChild[2], fromChild[2];
        // If a pipe cannot be made, pid, in and out stay -1, so later writes fail their assertion.
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
        pid = fork();
        // In the child, dup2 puts the read end of one pipe on fd 0 and the write end of the other
        // on fd 1; execl returns only on failure, and _exit then ends the child without running
        // the test process's exit handlers or flushing its copied buffers.
        if (pid == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            close(toChild[1]);
            close(fromChild[0]);
            execl(TARVIK_PROGRAM, TARVIK_PROGRAM, static_cast<char*>(nullptr));
            _exit(127);
        }
        // The parent must drop its copy of the child's write end, or reads would never see
        // end-of-file and ReadLine could not return "<closed>".
        close(toChild[0]);
        close(fromChild[1]);
        in = toChild[1];
        out = fromChild[0];
    }
    // Closing in first lets the child see end of input; a child that has not yet exited is killed
    // and reaped, and one reaped by WaitExit has pid -1 and is skipped.
    ~EngineProcess() {
        if (in >= 0) close(in);
        if (out >= 0) close(out);
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    // Closes the engine's standard input, as a client does when it goes away.
    void CloseInput() {
        if (in >= 0) close(in);
        in = -1;
    }
    void Write(const std::string& line) {
        const std::string s = line + "\n";
        // The whole line must go in one write; for the 16 MiB line this blocks until the engine
        // has read most of it.
        ASSERT_EQ(write(in, s.data(), s.size()), static_cast<ssize_t>(s.size()));
    }
    // Next line, or "<timeout>" after the given time.
    std::string ReadLine(int timeoutMs = 10000) {
        // Complete lines already buffered are returned first; otherwise it polls for the time left
        // and appends what arrives, and end-of-file or a read error yields "<closed>".
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (auto nl = buffer.find('\n'); nl != std::string::npos) {
                std::string line = buffer.substr(0, nl);
                buffer.erase(0, nl + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return "<timeout>";
            pollfd p{out, POLLIN, 0};
            // A poll timeout loops back to the deadline check, which then returns "<timeout>".
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[4096];
            const ssize_t n = read(out, chunk, sizeof chunk);
            if (n <= 0) return "<closed>";
            buffer.append(chunk, static_cast<size_t>(n));
        }
    }
    std::string ReadUntil(const std::string& prefix) {
        for (;;) {
            std::string l = ReadLine();
            // Skips other lines; each ReadLine has its own limit, so the total wait grows as long
            // as lines keep coming.
            if (l.rfind(prefix, 0) == 0 || l == "<timeout>" || l == "<closed>") return l;
        }
    }
    // Polls every millisecond and returns the exit code, -1 for a child ended by a signal, or -2
    // if it has not exited by the deadline; clearing pid stops the destructor from killing a
    // reaped process.
    int WaitExit(int timeoutMs = 5000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(1000);
        }
        return -2;
    }

private:
    pid_t pid = -1;
    int in = -1, out = -1;
    std::string buffer;
};

// Checks the handshake, a best move in a mate position, "nobestmove" where red has no legal move,
// and that quit prints bye and exits with code 0.
TEST(Process, HandshakeMateReplyAndQuit) {
    EngineProcess engine;
    engine.Write("ucci");
    EXPECT_EQ(engine.ReadUntil("ucciok"), "ucciok");
    engine.Write("position fen 2ba1a3/9/4k4/9/9/9/9/3K1R3/7R1/9 w - - 0 1");
    engine.Write("go nodes 10077696");
    EXPECT_EQ(engine.ReadUntil("bestmove"), "bestmove h1e1");
    engine.Write("position fen 4k4/9/9/9/9/9/9/9/4r4/3K5 w - - 0 1");
    engine.Write("go nodes 10077696");
    EXPECT_EQ(engine.ReadUntil("nobestmove"), "nobestmove");
    engine.Write("quit");
    EXPECT_EQ(engine.ReadUntil("bye"), "bye");
    EXPECT_EQ(engine.WaitExit(), 0);
}

// When the client goes away mid-search, the engine must not go on thinking
// for a reader that is gone: every kind of search ends with the input.
TEST(Process, EndOfInputEndsASearchAndTheProcess) {
    // Each go form is written, and the test waits for the first "info depth " line so that input
    // is closed only once a search is underway; the process must then exit with code 0 within ten
    // seconds.
    const char* goLines[] = {"go depth 60", "go nodes 4000000000", "go time 3600000", "go infinite", "go"};
    for (const char* go : goLines) {
        EngineProcess engine;
        engine.Write("position startpos");
        engine.Write(go);
        const std::string thinking = engine.ReadUntil("info depth ");
        EXPECT_EQ(thinking.rfind("info depth ", 0), 0u) << go << ": " << thinking;
        engine.CloseInput();
        EXPECT_EQ(engine.WaitExit(10000), 0) << go;
    }
}

TEST(Process, OverlongLineIsRefusedAndTheEngineAnswersOn) {
    EngineProcess engine;
    std::string huge(16 * 1024 * 1024, 'x');
    // The first 13 bytes become the command word and the rest stay 'x', so the line is one command
    // far over the limit.
    huge.replace(0, 13, "position fen ");
    engine.Write(huge);
    // ReadLine rather than ReadUntil: the refusal and then readyok must be the very next lines,
    // with nothing else printed in between.
    EXPECT_EQ(engine.ReadLine(), "info string line longer than 65536 bytes ignored");
    engine.Write("isready");
    EXPECT_EQ(engine.ReadLine(), "readyok");
    engine.Write("quit");
    EXPECT_EQ(engine.ReadUntil("bye"), "bye");
    EXPECT_EQ(engine.WaitExit(), 0);
}

TEST(Process, CommandLinePerftAndBench) {
    auto run = [](const std::string& args) {
        std::string text;
        // Runs through the shell, so the single quotes below keep a FEN with spaces as one
        // argument.
        FILE* p = popen((std::string(TARVIK_PROGRAM) + " " + args).c_str(), "r");
        char buf[256];
        while (p && fgets(buf, sizeof buf, p)) text += buf;
        if (p) pclose(p);
        return text;
    };
    const std::string perft = run("perft 3");
    // Searched with newlines on both sides, so the total must be a whole line of its own.
    EXPECT_NE(perft.find("\nNodes searched: 79666\n"), std::string::npos) << perft;
    const std::string fenPerft = run("perft '4k4/9/9/9/4c4/9/9/9/4P4/4K4 w - - 0 1' 1");
    // Exact output: from this position red's king has only the two replies, each counted as 1 at
    // depth 1.
    EXPECT_EQ(fenPerft, "e0d0: 1\ne0f0: 1\nNodes searched: 2\n");
    const std::string bench = run("bench 3");
    EXPECT_NE(bench.rfind("Nodes searched: "), std::string::npos);
    EXPECT_EQ(bench.back(), '\n');
}

// The trainer takes an engine that is silent for long for a dead one: a long
// search, finished iterations or not, shows it is alive about once a second.
TEST(Process, LongSearchesPrintALineAtLeastEverySecondAndAHalf) {
    using namespace std::chrono;
    struct Case {
        const char* name;
        const char* position;
        const char* go;
        bool stop;  // "stop" after StopAfterMs; otherwise the search ends by itself
    };
    // The infinite rows get stop after 2.5 seconds, and no gap between lines may exceed 1.5
    // seconds.
    constexpr int64_t StopAfterMs = 2500;
    constexpr int64_t LongestSilenceMs = 1500;
    const Case cases[] = {
        {"infinite from the start", "position startpos", "go infinite", true},
        {"infinite on a proven mate", "position fen 2ba1a3/9/4k4/9/9/9/9/3K1R3/7R1/9 w - - 0 1", "go infinite", true},
        {"large node budget", "position startpos moves h2e2 h9g7", "go nodes 30000000", false},
    };
    for (const Case& c : cases) {
        EngineProcess engine;
        engine.Write(c.position);
        engine.Write(c.go);
        const auto start = steady_clock::now();
        auto previous = start;
        int64_t longest = 0;
        bool stopSent = false;
        std::string line;
        for (;;) {
            // Each read waits up to twice the allowed silence: gaps up to that length are measured
            // and then fail the check below, while longer ones end the loop with "<timeout>".
            line = engine.ReadLine(static_cast<int>(2 * LongestSilenceMs));
            const auto now = steady_clock::now();
            // Gaps are measured from one arriving line to the next, the first from just after go
            // was written.
            longest = std::max<int64_t>(longest, duration_cast<milliseconds>(now - previous).count());
            previous = now;
            if (line.rfind("bestmove", 0) == 0 || line == "<timeout>" || line == "<closed>") break;
            // Stop goes out with the first line arriving at or after 2.5 seconds, so it depends on
            // the engine printing lines regularly.
            if (c.stop && !stopSent && now - start >= milliseconds(StopAfterMs)) {
                engine.Write("stop");
                stopSent = true;
            }
        }
        // The final line must be a best move followed by a move, not a timeout or a closed pipe.
        EXPECT_EQ(line.rfind("bestmove ", 0), 0u) << c.name << ": " << line;
        EXPECT_LE(longest, LongestSilenceMs) << c.name;
        engine.Write("quit");
        EXPECT_EQ(engine.ReadUntil("bye"), "bye") << c.name;
        EXPECT_EQ(engine.WaitExit(), 0) << c.name;
    }
}

}  // namespace
