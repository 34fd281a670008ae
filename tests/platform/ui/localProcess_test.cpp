// What a later start learns of the process holding the editor's claim: that
// it is there, whose it is, that it runs this program, and whether it stays
// stopped. A child of the test runs the test program itself; it is held in
// a read of a pipe (at work, for the watch: asleep but not stopped) or
// stopped with SIGSTOP, and each state is waited for through waitpid or the
// child's own answer.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/localProcess.h"

namespace {

using namespace std::chrono_literals;

// A forked child that answers each byte it reads with one of its own, and
// ends once its input closes.
class Child {
public:
    Child() {
        int toChild[2];
        int toParent[2];
        if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(toParent, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(toChild[1]);
            close(toParent[0]);
            char byte = 0;
            while (read(toChild[0], &byte, 1) == 1)
                if (write(toParent[1], &byte, 1) != 1) _exit(1);
            _exit(0);
        }
        close(toChild[0]);
        close(toParent[1]);
        to_ = toChild[1];
        from_ = toParent[0];
    }
    ~Child() {
        if (pid_ <= 0) return;
        kill(pid_, SIGCONT);
        close(to_);
        close(from_);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    // Stops it and waits until the kernel has it stopped and off its
    // processor: waitpid answers as the child stops, a moment before it
    // is switched out (which counts as one more of its switches); the
    // kernel answers a read of its system call only once it is.
    void stop() {
        kill(pid_, SIGSTOP);
        int status = 0;
        waitpid(pid_, &status, WUNTRACED);
        std::string call;
        std::getline(std::ifstream("/proc/" + std::to_string(pid_) + "/syscall"), call);
    }
    // Lets it run until it has answered one byte (it surely ran), then
    // stops it again.
    void runOnce() {
        kill(pid_, SIGCONT);
        char byte = 'x';
        if (write(to_, &byte, 1) != 1 || read(from_, &byte, 1) != 1) ADD_FAILURE() << "the child did not answer";
        stop();
    }

private:
    pid_t pid_ = -1;
    int to_ = -1;
    int from_ = -1;
};

TEST(LocalProcess, ALookTellsWhoseAProcessIsWhatItRunsAndWhetherItIsStopped) {
    const ui::LocalProcess self = ui::lookAtProcess(getpid());
    EXPECT_TRUE(self.exists);
    EXPECT_EQ(self.user, geteuid());
    EXPECT_TRUE(self.isThisProgram);
    EXPECT_FALSE(self.stopped);

    Child child;
    ASSERT_GT(child.pid(), 0);
    EXPECT_TRUE(ui::lookAtProcess(child.pid()).isThisProgram);
    EXPECT_FALSE(ui::lookAtProcess(child.pid()).stopped);
    child.stop();
    EXPECT_TRUE(ui::lookAtProcess(child.pid()).stopped);

    // The kernel's first process runs another program; no id is nothing.
    EXPECT_FALSE(ui::lookAtProcess(1).isThisProgram);
    for (const pid_t none : {0, -1}) EXPECT_FALSE(ui::lookAtProcess(none).exists);
}

// Looks at given times: the watch takes a process for stopped only when
// every look over the span found it stopped and it made no run between
// them. Before the mend a start judged by nothing but the answer's time.
TEST(LocalProcess, AProcessCountsAsStoppedOnlyWhileItStaysStopped) {
    Child child;
    ASSERT_GT(child.pid(), 0);
    const auto t0 = ui::StoppedWatch::Clock::now();
    const struct {
        const char* name;
        bool stopped;        // stopped before the looks
        bool runsBetween;    // runs for a moment between the two looks
        bool stoppedFor2s;   // what the watch says after looks 3 s apart
    } cases[] = {
        {"at work", false, false, false},
        {"left stopped", true, false, true},
        {"stopped and continued in turns", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stopped) child.stop();
        ui::StoppedWatch watch(child.pid());
        EXPECT_FALSE(watch.stoppedFor(0ms));
        watch.look(t0);
        if (c.runsBetween) child.runOnce();
        watch.look(t0 + 3s);
        EXPECT_EQ(watch.stoppedFor(2s), c.stoppedFor2s);
        EXPECT_FALSE(watch.stoppedFor(4s));
        kill(child.pid(), SIGCONT);
    }
}

}  // namespace
