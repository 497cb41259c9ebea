// A minimal long-poll server, the yardstick of the hall server's figures: the same three requests
// the benchmark makes (ping, write, change poll), answered the way the floor of the machine allows
// and nothing more — 8 epoll loops (a listening socket each, SO_REUSEPORT), one answer built per
// write and one send of it per waiting socket, no timers but a sweep a second. No permissions, no
// saving, no TLS: never a server for a hall. Linux only.
//
// Usage: bench_minimal_poll <port> [store file whose text the full state carries]
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

using Text = std::shared_ptr<const std::string>;
constexpr int kLoops = 8;
constexpr auto kWait = std::chrono::seconds(20);

std::int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

Text answer(std::string body) {
    std::string out = "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                      std::to_string(body.size()) + "\r\n\r\n";
    out += body;
    return std::make_shared<const std::string>(std::move(out));
}

// The store: the revision, each revision's change text, the answer to a poll one behind.
struct Store {
    // Guards the revision, the change list and the latest answer, which all eight loops share.
    // full_text is set in main before the threads start.
    std::mutex mu;
    std::int64_t rev = 0;
    // Index 0 is filled from the start, so the entry pushed after the first ++rev lands at index 1
    // and the index stays equal to the revision.
    std::vector<std::string> changes{""};  // changes[r] is revision r's entry
    Text latest;                           // the answer to since = rev - 1
    Text full_text = std::make_shared<const std::string>("{}");
} store;

// One client connection, owned by the loop that accepted it. While waiting is set, since holds the
// revision its poll asked from and until the time when it gets an empty answer.
struct Conn {
    int fd;
    std::string in;
    // The texts are shared pointers, so one answer can sit in many queues without being copied;
    // the offset belongs to this connection alone.
    std::deque<std::pair<Text, size_t>> out;  // pieces still to send, from an offset
    bool waiting = false;
    std::int64_t since = 0;
    std::chrono::steady_clock::time_point until;
};

// One epoll thread with its own listening socket and connections. Only that thread touches conns,
// so the map needs no lock; other loops reach this one solely by writing to its eventfd.
struct Loop {
    int ep = -1, wake = -1, listen = -1;
    std::unordered_map<int, std::unique_ptr<Conn>> conns;
    std::atomic<std::int64_t> woken_rev{0};

    // Sends as much queued output as the socket takes. It may drop the connection on a send error,
    // so a caller must look the descriptor up again before it uses c afterwards.
    void flush(Conn& c) {
        while (!c.out.empty()) {
            auto& [text, at] = c.out.front();
            ssize_t n = ::send(c.fd, text->data() + at, text->size() - at, MSG_NOSIGNAL);
            if (n < 0) {
                // The socket buffer is full: the rest stays queued, and the offset says where to
                // go on when EPOLLOUT arrives.
                if (errno == EAGAIN) break;
                return drop(c);
            }
            at += static_cast<size_t>(n);
            if (at == text->size()) c.out.pop_front();
        }
        epoll_event ev{};
        // EPOLLOUT is asked for only while output remains. With level-triggered epoll an idle
        // writable socket would otherwise wake the loop without end.
        ev.events = EPOLLIN | EPOLLRDHUP | (c.out.empty() ? 0u : EPOLLOUT);
        ev.data.fd = c.fd;
        epoll_ctl(ep, EPOLL_CTL_MOD, c.fd, &ev);
    }

    // Closing the descriptor also takes it out of the epoll set, and the erase destroys c, so the
    // reference is dead once this returns.
    void drop(Conn& c) {
        ::close(c.fd);
        conns.erase(c.fd);
    }

    // Under store.mu: the answer to a poll from since.
    static Text poll_answer(std::int64_t since) {
        // Checked before the range test below, so at revision 1 a poll from 0 gets the ready-made
        // change and not the full state.
        if (since == store.rev - 1 && store.latest) return store.latest;
        std::string body = "{\"rev\": " + std::to_string(store.rev);
        // Null tells request() to send the full state instead: the client has nothing yet, or
        // names a revision this run has not reached.
        if (since <= 0 || since > store.rev) {
            // Head and tail around the shared store text: three pieces, the text never copied.
            return nullptr;
        }
        body += ", \"ch\": [";
        // Joins the entries after since up to the current one: at revision 7 a poll from 4 gets
        // entries 5, 6 and 7.
        for (auto r = since + 1; r <= store.rev; ++r) {
            if (r > since + 1) body += ", ";
            body += store.changes[static_cast<size_t>(r)];
        }
        body += "], \"t\": " + std::to_string(now_ms()) + "}";
        return answer(std::move(body));
    }

    void send_full(Conn& c) {
        Text text;
        std::int64_t rev;
        {
            // The text pointer and the revision are taken under one lock; the sending happens
            // after it is released.
            std::lock_guard lock(store.mu);
            text = store.full_text;
            rev = store.rev;
        }
        std::string head = "{\"rev\": " + std::to_string(rev) + ", \"full\": ";
        std::string tail = ", \"t\": " + std::to_string(now_ms()) + "}";
        // Content-Length must be the sum of all three pieces, because they leave as separate queue
        // entries but form one body.
        std::string http = "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                           std::to_string(head.size() + text->size() + tail.size()) + "\r\n\r\n" + head;
        c.out.emplace_back(std::make_shared<const std::string>(std::move(http)), 0);
        c.out.emplace_back(text, 0);
        c.out.emplace_back(std::make_shared<const std::string>(std::move(tail)), 0);
        flush(c);
    }

    // Answers one complete request. A poll that is up to date is only marked as waiting and gets
    // its answer later, from deliver() or sweep().
    void request(Conn& c, const std::string& line, const std::string& body) {
        if (line.starts_with("GET /api/changes?since=")) {
            // 23 is the length of the prefix just matched; atoll stops at the space before the
            // HTTP version.
            std::int64_t since = std::atoll(line.c_str() + 23);
            Text a;
            {
                std::lock_guard lock(store.mu);
                // Comparing and marking happen on the loop's own thread. A write that comes just
                // after signals the eventfd, which this loop reads only once request() has
                // returned, so the waiting poll is found.
                if (since == store.rev) {
                    c.waiting = true;
                    c.since = since;
                    c.until = std::chrono::steady_clock::now() + kWait;
                    return;
                }
                a = poll_answer(since);
            }
            if (!a) return send_full(c);
            c.out.emplace_back(a, 0);
            return flush(c);
        }
        if (line.starts_with("POST /api/set ")) {
            std::int64_t rev;
            {
                std::lock_guard lock(store.mu);
                rev = ++store.rev;
                store.changes.push_back(body);  // {"col":…,"id":…,"val":…}: the entry's own shape
                // Built once per write and then shared by the waiting polls that are one revision
                // behind. The body goes in as it came, without parsing.
                store.latest = answer("{\"rev\": " + std::to_string(rev) + ", \"ch\": [" + body +
                                      "], \"t\": " + std::to_string(now_ms()) + "}");
            }
            // The writer first, then the waiting devices of every loop.
            c.out.emplace_back(answer("{\"ok\": true, \"rev\": " + std::to_string(rev) + "}"), 0);
            flush(c);
            wake_all(rev);
            return;
        }
        // Ping and whatever else is asked get the same short answer.
        c.out.emplace_back(answer("{\"ok\": true}"), 0);
        flush(c);
    }

    // Reads until the socket is empty, then answers each complete request in the buffer, so
    // several requests that arrive together are handled in order.
    void read(Conn& c) {
        char buf[65536];
        for (;;) {
            ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
            if (n == 0) return drop(c);
            if (n < 0) {
                if (errno == EAGAIN) break;
                return drop(c);
            }
            c.in.append(buf, static_cast<size_t>(n));
        }
        // Kept apart from c, because request() may drop the connection and leave c dangling; the
        // check at the loop's end needs the number.
        int fd = c.fd;
        for (;;) {
            auto end = c.in.find("\r\n\r\n");
            if (end == std::string::npos) return;
            size_t length = 0;
            auto cl = c.in.find("Content-Length:");
            if (cl == std::string::npos) cl = c.in.find("content-length:");
            // A match beyond the end of the headers belongs to the body and is ignored. 15 is the
            // length of the header name with its colon, and strtoul skips the blanks after it.
            if (cl != std::string::npos && cl < end) length = std::strtoul(c.in.c_str() + cl + 15, nullptr, 10);
            // The body has not fully arrived: everything stays in the buffer until the next read
            // adds to it.
            if (c.in.size() < end + 4 + length) return;
            std::string line = c.in.substr(0, c.in.find("\r\n"));
            std::string body = c.in.substr(end + 4, length);
            c.in.erase(0, end + 4 + length);
            request(c, line, body);
            if (!conns.count(fd)) return;
        }
    }

    void wake_all(std::int64_t rev);

    // Sends the current answer to every poll of this loop that is behind.
    void deliver() {
        Text a;
        std::int64_t rev;
        {
            // Revision and latest answer are copied under one lock, so the answer really is the
            // step from rev - 1 to rev.
            std::lock_guard lock(store.mu);
            rev = store.rev;
            a = store.latest;
        }
        // The due connections are collected first, since flush() may erase from conns and would
        // break a loop running over the map. The pointers stay good because the map holds each
        // Conn by unique_ptr.
        std::vector<Conn*> due;
        for (auto& [fd, c] : conns)
            if (c->waiting && c->since < rev) due.push_back(c.get());
        for (Conn* c : due) {
            c->waiting = false;
            if (c->since == rev - 1) {
                c->out.emplace_back(a, 0);
            } else {
                std::lock_guard lock(store.mu);
                c->out.emplace_back(poll_answer(c->since), 0);
            }
            flush(*c);
        }
    }

    // Ends the polls whose waiting time is over with an empty change list, so the client can ask
    // again. As in deliver(), they are collected before anything is sent.
    void sweep() {
        auto now = std::chrono::steady_clock::now();
        std::vector<Conn*> due;
        for (auto& [fd, c] : conns)
            if (c->waiting && c->until <= now) due.push_back(c.get());
        for (Conn* c : due) {
            c->waiting = false;
            std::int64_t rev;
            {
                std::lock_guard lock(store.mu);
                rev = store.rev;
            }
            c->out.emplace_back(answer("{\"rev\": " + std::to_string(rev) + ", \"ch\": [], \"t\": " +
                                       std::to_string(now_ms()) + "}"),
                                0);
            flush(*c);
        }
    }

    void run() {
        epoll_event evs[256];
        auto next_sweep = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        for (;;) {
            // The timeout of one second lets the sweep run on an idle server too. A poll therefore
            // ends at the first sweep after its 20 seconds, not exactly on time.
            int n = epoll_wait(ep, evs, 256, 1000);
            for (int i = 0; i < n; ++i) {
                int fd = evs[i].data.fd;
                if (fd == listen) {
                    // Accepts until the non-blocking listener has no more, so one event can take
                    // in a whole burst of connections.
                    for (;;) {
                        // The new socket must be non-blocking: read() and flush() go on until
                        // EAGAIN, and a blocking socket would stop the whole loop.
                        int c = ::accept4(listen, nullptr, nullptr, SOCK_NONBLOCK);
                        if (c < 0) break;
                        int one = 1;
                        // Small answers leave at once instead of being held back by Nagle's
                        // algorithm, which would distort the measured delays.
                        setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                        epoll_event ev{};
                        ev.events = EPOLLIN | EPOLLRDHUP;
                        ev.data.fd = c;
                        epoll_ctl(ep, EPOLL_CTL_ADD, c, &ev);
                        conns[c] = std::make_unique<Conn>(Conn{c, {}, {}, false, 0, {}});
                    }
                } else if (fd == wake) {
                    std::uint64_t v;
                    // Reading resets the eventfd counter, so several writes in quick succession
                    // may end in a single deliver().
                    if (::read(wake, &v, sizeof v) > 0) deliver();
                } else if (auto it = conns.find(fd); it != conns.end()) {
                    Conn& c = *it->second;
                    if (evs[i].events & (EPOLLERR | EPOLLHUP)) {
                        drop(c);
                        continue;
                    }
                    if (evs[i].events & EPOLLOUT) flush(c);
                    // flush() just above may have dropped the connection, hence the second lookup
                    // before c is used.
                    if (conns.count(fd) && (evs[i].events & (EPOLLIN | EPOLLRDHUP))) read(c);
                }
            }
            if (auto now = std::chrono::steady_clock::now(); now >= next_sweep) {
                sweep();
                next_sweep = now + std::chrono::seconds(1);
            }
        }
    }
};

Loop loops[kLoops];

void Loop::wake_all(std::int64_t) {
    for (auto& l : loops) {
        // The writing loop needs no signal: it delivers to its own polls directly, after the
        // others have been told.
        if (&l == this) continue;
        std::uint64_t one = 1;
        if (::write(l.wake, &one, sizeof one) < 0) std::perror("eventfd");
    }
    deliver();
}

// Opens one listening socket per call. SO_REUSEPORT, set before bind, lets the eight loops bind
// the same port, and the kernel spreads new connections among them.
int listener(int port) {
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    int one = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    setsockopt(s, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, 4096) != 0) {
        std::perror("listen");
        std::exit(1);
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <port> [store file]\n", argv[0]);
        return 2;
    }
    int port = std::atoi(argv[1]);
    if (argc > 2) {
        std::ifstream f(argv[2], std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        // A missing or empty file leaves the default empty object in place.
        if (!ss.str().empty()) store.full_text = std::make_shared<const std::string>(ss.str());
    }
    std::vector<std::thread> threads;
    // Every loop gets its epoll set and eventfd before the first thread starts, because a write
    // handled by one loop signals all the others.
    for (auto& l : loops) {
        l.ep = epoll_create1(0);
        l.wake = eventfd(0, EFD_NONBLOCK);
        l.listen = listener(port);
        for (int fd : {l.wake, l.listen}) {
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.fd = fd;
            epoll_ctl(l.ep, EPOLL_CTL_ADD, fd, &ev);
        }
    }
    for (auto& l : loops) threads.emplace_back([&l] { l.run(); });
    // The loops never return, so this keeps main, and with it the process, alive.
    for (auto& t : threads) t.join();
}
