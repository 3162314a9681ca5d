// Resident memory of the editor 5 s after its window maps, beside a minimal
// Qt window started the same way; the editor should stay within twice the
// minimal window. Runs on the X display in DISPLAY (Xvfb with a window
// manager, say), each program with a fresh home folder; prints the least,
// median and most of a few runs, and what the memory is made of.
//
// The same source built with KELVARO_MINIMAL_WINDOW is the minimal window
// (bench_StartUpMemoryPeer), linked with Qt's widgets alone.
#ifdef KELVARO_MINIMAL_WINDOW

#include <QApplication>
#include <QWidget>

// Builds one of two programs: with the macro defined, a bare Qt window that runs its event loop
// until closed or killed; otherwise the driver that measures it against the editor. The driver's
// main alternates the two programs. For each run, measure() spawns the program, polls one shared
// WindowWatch until the X server shows a viewable window with that process id, waits, and reads
// /proc while the process still lives. The runs are gathered by name and must be sorted by
// resident size before report() and the final ratio take the middle one as the median.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal"));
    window.resize(640, 480);
    window.show();
    return app.exec();
}

#else

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Odd, so that index kRuns / 2 is a true median: the second of three sorted runs.
constexpr int kRuns = 3;
constexpr auto kSettle = std::chrono::seconds(5);
constexpr auto kMapDeadline = std::chrono::seconds(60);

// Sizes are in kB, as /proc gives them. ok stays false unless a window mapped and a resident size
// could be read afterwards.
struct Figures {
    bool ok = false;
    long rssKb = 0;
    long anonKb = 0;
    long fileKb = 0;
    long heapKb = 0;
    long librariesKb = 0;
    int libraries = 0;
};

// A window of the process, mapped and viewable, among the children of the
// root and of their children (a window manager frames each client).
class WindowWatch {
public:
    // A failed connection returns early with pidAtom still XCB_NONE, which usable() reports; the
    // destructor disconnects in that case too, as xcb requires.
    WindowWatch()
    {
        connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection))
            return;
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const char* name = "_NET_WM_PID";
        // The 1 means only if it exists: the server answers XCB_NONE when nobody has interned the
        // name yet.
        auto* reply = xcb_intern_atom_reply(connection,
            xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        if (reply) {
            pidAtom = reply->atom;
            std::free(reply);
        }
    }
    ~WindowWatch()
    {
        if (connection)
            xcb_disconnect(connection);
    }
    bool usable() const { return connection && !xcb_connection_has_error(connection) && pidAtom != XCB_NONE; }

    bool hasMappedWindow(pid_t Pid) { return search(root, Pid, 0); }

private:
    // Depth 0 tests the root's children and the recursion ends at Depth 2, so windows up to three
    // levels below the root are found. A window of the process that is not yet viewable is still
    // searched for children.
    bool search(xcb_window_t Window, pid_t Pid, int Depth)
    {
        // No reply comes for a window destroyed since its parent was listed; it counts as not
        // found, and the caller's next poll looks again.
        auto* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, Window), nullptr);
        if (!tree)
            return false;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        const int count = xcb_query_tree_children_length(tree);
        bool found = false;
        for (int i = 0; i < count && !found; ++i) {
            const xcb_window_t child = children[i];
            if (pidOf(child) == Pid && viewable(child))
                found = true;
            else if (Depth < 2)
                found = search(child, Pid, Depth + 1);
        }
        // children points into this reply, so it may be freed only after the loop.
        std::free(tree);
        return found;
    }
    pid_t pidOf(xcb_window_t Window)
    {
        // Length is counted in 32-bit units, so 1 asks for four bytes. A window without the
        // property gives an empty value and pid 0, which matches no spawned process.
        auto* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, Window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t pid = 0;
        if (reply && xcb_get_property_value_length(reply) == 4)
            pid = static_cast<pid_t>(*static_cast<uint32_t*>(xcb_get_property_value(reply)));
        std::free(reply);
        return pid;
    }
    bool viewable(xcb_window_t Window)
    {
        auto* reply = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, Window), nullptr);
        // Viewable also requires every ancestor to be mapped, so a client inside a frame that is
        // still hidden does not count.
        const bool result = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(reply);
        return result;
    }

    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t pidAtom = XCB_NONE;
};

// Reads one number from the process's status file: for VmRSS, a line "VmRSS:   51200 kB" gives
// 51200, as strtol skips the blanks and stops before the unit. A missing field or a process that
// is gone gives 0.
long statusField(pid_t Pid, const std::string& Field)
{
    std::ifstream in("/proc/" + std::to_string(Pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(Field + ":", 0) == 0)
            return std::strtol(line.c_str() + Field.size() + 1, nullptr, 10);
    return 0;
}

// Each mapping in smaps is a header line followed by its fields, so file remembers which mapping
// the next Rss line belongs to. The sizes are added to F, which must therefore start at zero.
void readMappings(pid_t Pid, Figures& F)
{
    std::ifstream in("/proc/" + std::to_string(Pid) + "/smaps");
    std::string line;
    std::string file;
    std::set<std::string> libraries;
    while (std::getline(in, line)) {
        const size_t dash = line.find('-');
        // A header starts with an address range such as 7f12a000-7f12b000: its first character
        // that is not a lower-case hex digit is the dash.
        const bool header
            = dash != std::string::npos && dash > 0 && line.find_first_not_of("0123456789abcdef") == dash;
        if (header) {
            std::istringstream fields(line);
            std::string range, perms, offset, device, inode;
            fields >> range >> perms >> offset >> device >> inode;
            // An anonymous mapping has no path and the getline then leaves file as it was; without
            // the clear its memory would be counted for the mapping before.
            file.clear();
            std::getline(fields >> std::ws, file);
            // A library is mapped in several pieces; the set counts it once.
            if (file.find(".so") != std::string::npos)
                libraries.insert(file);
        } else if (line.rfind("Rss:", 0) == 0) {
            const long kb = std::strtol(line.c_str() + 4, nullptr, 10);
            if (file == "[heap]")
                F.heapKb += kb;
            else if (file.find(".so") != std::string::npos)
                F.librariesKb += kb;
        }
    }
    F.libraries = static_cast<int>(libraries.size());
}

Figures measure(const std::vector<std::string>& Command, WindowWatch& Watch)
{
    Figures figures;
    const fs::path home
        = fs::temp_directory_path() / ("kelvaro-startup-memory-" + std::to_string(::getpid()));
    // The name depends only on this process's id, so every run uses the same path and must empty
    // it first.
    fs::remove_all(home);
    fs::create_directories(home);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string s(*e);
        // Without the XDG variables the programs fall back to folders under the new HOME, and a
        // platform inherited from the caller cannot keep their windows off the X display.
        if (s.rfind("HOME=", 0) != 0 && s.rfind("XDG_CONFIG_HOME=", 0) != 0
            && s.rfind("XDG_DATA_HOME=", 0) != 0 && s.rfind("QT_QPA_PLATFORM=", 0) != 0)
            env.push_back(s);
    }
    env.push_back("HOME=" + home.string());
    if (!std::getenv("SDL_AUDIODRIVER"))
        env.push_back("SDL_AUDIODRIVER=dummy");
    std::vector<char*> envp;
    // envp points into the strings of env, so env must not change from here until the spawn.
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = Command;
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return figures;
    const auto deadline = Clock::now() + kMapDeadline;
    bool mapped = false;
    while (!mapped && Clock::now() < deadline) {
        int status = 0;
        // A program that exits before mapping a window is reaped here, which ends the wait early
        // instead of at the deadline.
        if (::waitpid(pid, &status, WNOHANG) == pid)
            break;
        mapped = Watch.hasMappedWindow(pid);
        if (!mapped)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (mapped) {
        std::this_thread::sleep_for(kSettle);
        figures.rssKb = statusField(pid, "VmRSS");
        figures.anonKb = statusField(pid, "RssAnon");
        figures.fileKb = statusField(pid, "RssFile");
        readMappings(pid, figures);
        // A program that died while settling has no VmRSS line, so its size reads 0 and the run
        // fails.
        figures.ok = figures.rssKb > 0;
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    fs::remove_all(home);
    return figures;
}

void sortByRss(std::vector<Figures>& Runs)
{
    std::sort(Runs.begin(), Runs.end(), [](const Figures& a, const Figures& b) { return a.rssKb < b.rssKb; });
}

// Runs must be sorted and not empty. The breakdown is that of the median run, not a median of each
// figure.
void report(const char* Name, const std::vector<Figures>& Runs)
{
    const Figures& median = Runs[Runs.size() / 2];
    std::printf("%-8s VmRSS min %6.1f MB  median %6.1f MB  max %6.1f MB   (median run: anon %.1f, file %.1f, "
                "heap %.1f, libraries %.1f MB in %d libraries)\n",
        Name, Runs.front().rssKb / 1024.0, median.rssKb / 1024.0, Runs.back().rssKb / 1024.0,
        median.anonKb / 1024.0, median.fileKb / 1024.0, median.heapKb / 1024.0, median.librariesKb / 1024.0,
        median.libraries);
}

} // namespace

// Returns 2 when the display cannot be used and 1 as soon as a run fails; the ratio is only
// printed and does not affect the result.
int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "needs an X display in DISPLAY (Xvfb and a window manager)\n");
        return 2;
    }
    const fs::path here = fs::canonical("/proc/self/exe").parent_path();
    const fs::path editor = argc > 1 ? fs::path(argv[1]) : here.parent_path() / "bin" / "Kelvaro";
    const fs::path peer = here / "bench_StartUpMemoryPeer";
    WindowWatch watch;
    if (!watch.usable()) {
        std::fprintf(stderr, "cannot reach the X display\n");
        return 2;
    }
    std::map<std::string, std::vector<Figures>> runs;
    for (int i = 0; i < kRuns; ++i) {
        // Taking turns spreads any drift in the machine's state over both programs.
        for (const auto& [name, program] : { std::pair { "window", peer }, { "editor", editor } }) {
            const Figures f = measure({ program.string() }, watch);
            if (!f.ok) {
                std::fprintf(stderr, "%s: no window mapped (%s)\n", name, program.c_str());
                return 1;
            }
            runs[name].push_back(f);
        }
    }
    sortByRss(runs["window"]);
    sortByRss(runs["editor"]);
    report("window", runs["window"]);
    report("editor", runs["editor"]);
    // For example, medians of 150000 and 60000 kB print 2.50.
    const double ratio
        = static_cast<double>(runs["editor"][kRuns / 2].rssKb) / runs["window"][kRuns / 2].rssKb;
    std::printf("editor / window (medians): %.2f\n", ratio);
    return 0;
}

#endif
