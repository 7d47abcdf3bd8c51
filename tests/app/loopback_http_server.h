/*
 * Runs a worker thread from construction to destruction that accepts clients and answers them from
 * a map of ready-made replies, while the test thread fills that map and reads back the recorded
 * requests. One mutex guards both containers, and an atomic flag ends the worker's waits. Paths
 * have to be registered before the client asks for them, since an unknown path gets a 404. An
 * empty string in the map marks a stalled path.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 (port 0) for the update check: it
// answers each request path with a preset reply, records the request lines
// and headers, and can stall a reply until it is stopped. One connection at
// a time, closed after the reply.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackHttpServer {
public:
    LoopbackHttpServer()
    {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(listener, 8);
        socklen_t size = sizeof(address);
        // Binding to port 0 lets the system choose, so the real number has to be read back before
        // Url() can use it.
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
        worker = std::thread([this] { Serve(); });
    }
    ~LoopbackHttpServer()
    {
        // The flag must be set before the join, or Serve() would never return; the listener is
        // closed last because the worker polls it until then.
        stopping = true;
        worker.join();
        close(listener);
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    // A whole reply for a path.
    void Reply(const std::string& path, int status, const std::string& body,
               const std::string& type = "text/xml", const std::string& extraHeaders = "")
    {
        std::lock_guard lock(mutex);
        // extraHeaders is pasted in as it stands, so each header in it must end with its own \r\n.
        replies[path] = "HTTP/1.1 " + std::to_string(status) + " Status\r\nContent-Type: " + type +
                        "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extraHeaders +
                        "Connection: close\r\n\r\n" + body;
    }
    // Accepts the request and sends nothing until the server ends.
    void Stall(const std::string& path)
    {
        std::lock_guard lock(mutex);
        replies[path] = {};
    }

    std::vector<std::string> Requests() const
    {
        std::lock_guard lock(mutex);
        return requests;
    }

    // A port on 127.0.0.1 that nothing listens on.
    static int ClosedPort()
    {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t size = sizeof(address);
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
        close(s);
        return ntohs(address.sin_port);
    }

private:
    bool Wait(int fd) const
    {
        while (!stopping) {
            pollfd p{fd, POLLIN, 0};
            // The 20 ms timeout bounds how long a set stopping flag goes unnoticed.
            if (poll(&p, 1, 20) > 0)
                return true;
        }
        return false;
    }

    void Serve()
    {
        while (Wait(listener)) {
            const int client = accept(listener, nullptr, nullptr);
            if (client < 0)
                continue;
            std::string request;
            char buffer[4096];
            // Headers may arrive in several pieces, so reading goes on until the blank line that
            // ends them.
            while (request.find("\r\n\r\n") == std::string::npos && Wait(client)) {
                const ssize_t n = recv(client, buffer, sizeof(buffer), 0);
                if (n <= 0)
                    break;
                request.append(buffer, size_t(n));
            }
            std::string reply;
            {
                std::lock_guard lock(mutex);
                // Recorded before the reply is sent, so a client that has its answer finds its
                // request in Requests().
                requests.push_back(request);
                // "GET /a HTTP/1.1" gives start 4 and the path "/a". Without a space, npos + 1
                // wraps to 0 and the whole text is looked up.
                const size_t start = request.find(' ') + 1;
                const std::string path = request.substr(start, request.find(' ', start) - start);
                auto it = replies.find(path);
                reply = it == replies.end() ? "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"
                                            : it->second;
            }
            if (reply.empty()) {
                while (Wait(client) && recv(client, buffer, sizeof(buffer), 0) > 0) {
                }
            } else {
                // MSG_NOSIGNAL turns a client that has already hung up into an error return
                // instead of a SIGPIPE that would end the test process.
                send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
            close(client);
        }
    }

    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    std::map<std::string, std::string> replies;
    std::vector<std::string> requests;
    std::thread worker;
};
