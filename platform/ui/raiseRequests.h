// The running editor's end of the single-instance guard's channel: takes the
// raise requests of later starts from the event loop, and never waits for
// one.
//
// Each connection is watched by the loop like the listening socket, and its
// bytes are read as they come: a start that connects and says nothing (or
// says it slowly) holds up neither the window nor the next start. A request
// is the line "raise"; once the raise handler has run the editor answers
// "raised". A connection from another user's process is closed unheard. A
// connection whose request has not come whole within a few seconds is
// closed when the next one arrives, and only the newest few are kept, so
// silent connections cannot pile up.
#pragma once

#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <string>

namespace ui {

// Whether the process at the other end of the connected Unix socket `fd`
// runs as this user (as the kernel recorded it at the connection).
bool peerIsThisUser(int fd);

class RaiseRequests {
public:
    // The request line and its answer, as they travel.
    static constexpr char kRequest[] = "raise\n";
    static constexpr char kAnswer[] = "raised\n";

    // Takes over `listener`, a listening socket, and watches it in the event
    // loop; `onRaise` runs once for each whole request.
    RaiseRequests(int listener, std::function<void()> onRaise);
    // Closes the listener and every connection still open.
    ~RaiseRequests();
    RaiseRequests(const RaiseRequests&) = delete;
    RaiseRequests& operator=(const RaiseRequests&) = delete;

    // Whether the event loop watches the listener.
    bool watched() const;

private:
    class Watch;
    struct Connection;

    void acceptAll();
    void read(Connection& connection);
    void finish(Connection& connection);
    // One call from the event loop. A finished connection's watch may still
    // be on the stack (the raise handler may run a loop of its own): the
    // finished are let go only as the outermost call begins.
    class Call {
    public:
        explicit Call(RaiseRequests& requests);
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

    private:
        RaiseRequests& requests_;
    };

    int listener_;
    std::function<void()> onRaise_;
    std::unique_ptr<Watch> listening_;
    std::list<Connection> open_;
    std::list<Connection> finished_;
    int calls_ = 0;
};

}  // namespace ui
