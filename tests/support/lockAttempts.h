// Runs work that takes a file lock (a save, a lock of the writers' own) in a
// forked child and sees each of its flock(2) calls before the kernel runs
// it, so a test that holds the lock can keep holding it until the work has
// met it, then let go (or keep it), instead of holding it for a guessed time
// that a late child on a busy machine never reaches.
//
// The child asks the kernel (seccomp, SECCOMP_RET_USER_NOTIF) to hand each
// of its flock calls to this process first; a thread here notes which file
// the call is on and lets it run as it would have (the kernel makes it; no
// answer is made up). A writer asks again only when it was refused, so a
// second attempt on the held file's descriptor is the proof that the first
// met the lock. That attempt is kept waiting until the test resumes it, so
// whatever the test does meanwhile (the holder replaces the file and lets
// go) happens before the work's next look, however slow the machine.
#pragma once

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/patience.h"

namespace testsupport {

class LockAttempts {
public:
    // Starts `work` in a child (its result, 0..255, is the child's exit
    // status); the child's flock calls on the file `held` leads to now are
    // counted.
    LockAttempts(const std::string& held, const std::function<int()>& work) {
        struct stat status {};
        if (::stat(held.c_str(), &status) != 0) return;
        m_device = status.st_dev;
        m_inode = status.st_ino;
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ends[0]);
            const int listener = watchFlockCalls();
            if (listener < 0 || !sendDescriptor(ends[1], listener)) ::_exit(127);
            ::close(listener);
            ::close(ends[1]);
            ::_exit(work() & 0xff);
        }
        ::close(ends[1]);
        if (m_child > 0) m_listener = receiveDescriptor(ends[0]);
        ::close(ends[0]);
        if (m_listener >= 0) m_thread = std::thread([this] { answer(); });
    }
    ~LockAttempts() {
        resume();
        exitStatus();
        if (m_thread.joinable()) m_thread.join();
        if (m_listener >= 0) ::close(m_listener);
    }
    LockAttempts(const LockAttempts&) = delete;
    LockAttempts& operator=(const LockAttempts&) = delete;

    // Waits, within the shared patience, until the child has asked for the
    // held file's lock a second time (the first was refused); that attempt
    // waits until resume(). False when the child ended (or the patience ran
    // out) before.
    bool waitUntilMet() {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(kPatienceMs),
                                  [this] { return m_attemptsOnHeld >= 2 || m_done; }) &&
               m_attemptsOnHeld >= 2;
    }

    // Lets the attempt waitUntilMet() saw run, and all the child's later ones.
    void resume() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_resumed = true;
        m_changed.notify_all();
    }

    // Waits up to `limit` for the child's end: its exit status, or -1 when
    // it was killed by a signal or is killed now for running past the limit.
    int exitStatus(std::chrono::milliseconds limit = std::chrono::milliseconds(kPatienceMs)) {
        if (m_child <= 0) return -1;
        if (!m_status) {
            // A process's pidfd becomes readable when it ends.
            const int ending = static_cast<int>(::syscall(SYS_pidfd_open, m_child, 0));
            pollfd ended{ending, POLLIN, 0};
            int ready = -1;
            while (ending >= 0 && (ready = ::poll(&ended, 1, static_cast<int>(limit.count()))) < 0 && errno == EINTR) {
            }
            if (ready != 1) ::kill(m_child, SIGKILL);
            if (ending >= 0) ::close(ending);
            int status = 0;
            const bool reaped = ::waitpid(m_child, &status, 0) == m_child;
            m_status = reaped && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return *m_status;
    }

    bool started() const { return m_listener >= 0; }

private:
    // In the child: from now on every flock call waits for this process's
    // answer. The listener's descriptor, or -1.
    static int watchFlockCalls() {
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_flock, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return -1;
        return static_cast<int>(::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER,
                                          &program));
    }

    // One byte carrying one descriptor over a Unix socket (SCM_RIGHTS).
    struct DescriptorMessage {
        DescriptorMessage() {
            message.msg_iov = &data;
            message.msg_iovlen = 1;
            message.msg_control = room;
            message.msg_controllen = sizeof room;
        }
        DescriptorMessage(const DescriptorMessage&) = delete;
        DescriptorMessage& operator=(const DescriptorMessage&) = delete;

        char byte = 0;
        iovec data{&byte, 1};
        alignas(cmsghdr) char room[CMSG_SPACE(sizeof(int))] = {};
        msghdr message{};
    };

    static bool sendDescriptor(int socket, int fd) {
        DescriptorMessage sent;
        cmsghdr* header = CMSG_FIRSTHDR(&sent.message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &fd, sizeof(int));
        return ::sendmsg(socket, &sent.message, 0) == 1;
    }

    static int receiveDescriptor(int socket) {
        DescriptorMessage received;
        if (::recvmsg(socket, &received.message, MSG_CMSG_CLOEXEC) != 1) return -1;
        const cmsghdr* header = CMSG_FIRSTHDR(&received.message);
        if (!header || header->cmsg_type != SCM_RIGHTS) return -1;
        int fd = -1;
        std::memcpy(&fd, CMSG_DATA(header), sizeof(int));
        return fd;
    }

    // Lets every flock call of the child run, noting those on the held file,
    // until the child is gone.
    void answer() {
        for (;;) {
            pollfd ready{m_listener, POLLIN, 0};
            if (::poll(&ready, 1, -1) < 0 && errno == EINTR) continue;
            if (ready.revents & (POLLHUP | POLLERR | POLLNVAL)) break;
            seccomp_notif call{};
            if (::ioctl(m_listener, SECCOMP_IOCTL_NOTIF_RECV, &call) != 0) {
                if (errno == EINTR || errno == ENOENT) continue;
                break;
            }
            struct stat status {};
            const std::string fd = "/proc/" + std::to_string(call.pid) + "/fd/" + std::to_string(call.data.args[0]);
            const bool onHeld = ::stat(fd.c_str(), &status) == 0 && status.st_dev == m_device &&
                                status.st_ino == m_inode && (call.data.args[1] & LOCK_EX);
            if (onHeld) {
                std::unique_lock<std::mutex> lock(m_mutex);
                ++m_attemptsOnHeld;
                m_changed.notify_all();
                if (m_attemptsOnHeld == 2) m_changed.wait(lock, [this] { return m_resumed; });
            }
            seccomp_notif_resp response{};
            response.id = call.id;
            response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
            ::ioctl(m_listener, SECCOMP_IOCTL_NOTIF_SEND, &response);  // ENOENT: the call was interrupted
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
        m_changed.notify_all();
    }

    dev_t m_device = 0;
    ino_t m_inode = 0;
    pid_t m_child = -1;
    int m_listener = -1;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_attemptsOnHeld = 0;
    bool m_resumed = false;
    bool m_done = false;
    std::optional<int> m_status;
};

}  // namespace testsupport
