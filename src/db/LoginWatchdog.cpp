#include "db/LoginWatchdog.h"

#include <QByteArray>
#include <QSet>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <dirent.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

// The descriptors the process has open now.
QSet<int> openDescriptors()
{
    QSet<int> fds;
#if defined(__linux__)
    if (DIR *dir = ::opendir("/proc/self/fd")) {
        while (const dirent *entry = ::readdir(dir)) {
            if (entry->d_name[0] != '.')
                fds.insert(std::atoi(entry->d_name));
        }
        ::closedir(dir);
    }
#endif
    return fds;
}

// The addresses host stands for, as byte strings of in_addr / in6_addr.
QSet<QByteArray> addressesOf(const QString &host)
{
    QSet<QByteArray> addresses;
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found) != 0)
        return addresses;
    for (const addrinfo *a = found; a; a = a->ai_next) {
        if (a->ai_family == AF_INET) {
            const auto *in = reinterpret_cast<const sockaddr_in *>(a->ai_addr);
            addresses.insert(QByteArray(reinterpret_cast<const char *>(&in->sin_addr), sizeof in->sin_addr));
        } else if (a->ai_family == AF_INET6) {
            const auto *in6 = reinterpret_cast<const sockaddr_in6 *>(a->ai_addr);
            addresses.insert(
                QByteArray(reinterpret_cast<const char *>(&in6->sin6_addr), sizeof in6->sin6_addr));
        }
    }
    ::freeaddrinfo(found);
    return addresses;
}

} // namespace

struct LoginWatchdog::Private
{
    QSet<int> before = openDescriptors();
    QSet<QByteArray> addresses;
    int port = -1;
    std::mutex mutex;
    std::condition_variable done;
    bool stopping = false;
    std::atomic<bool> struck{false};
    std::thread thread;

    // Shuts down the connections to the server opened since the watchdog was made.
    void strike()
    {
        for (const int fd : openDescriptors()) {
            struct stat st = {};
            if (before.contains(fd) || ::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode))
                continue;
            sockaddr_storage peer{};
            socklen_t size = sizeof peer;
            if (::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &size) != 0)
                continue;
            QByteArray address;
            int peerPort = -1;
            if (peer.ss_family == AF_INET) {
                const auto *in = reinterpret_cast<const sockaddr_in *>(&peer);
                address = QByteArray(reinterpret_cast<const char *>(&in->sin_addr), sizeof in->sin_addr);
                peerPort = ntohs(in->sin_port);
            } else if (peer.ss_family == AF_INET6) {
                const auto *in6 = reinterpret_cast<const sockaddr_in6 *>(&peer);
                address = QByteArray(reinterpret_cast<const char *>(&in6->sin6_addr), sizeof in6->sin6_addr);
                peerPort = ntohs(in6->sin6_port);
            } else {
                continue;
            }
            if ((port > 0 && peerPort != port) || (!addresses.isEmpty() && !addresses.contains(address)))
                continue;
            if (::shutdown(fd, SHUT_RDWR) == 0)
                struck = true;
        }
    }

    void run(int limitMs)
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (done.wait_for(lock, std::chrono::milliseconds(limitMs), [this] { return stopping; }))
            return;
        // the login may still be making its connection: look again until it has ended
        while (!stopping) {
            strike();
            done.wait_for(lock, std::chrono::milliseconds(100), [this] { return stopping; });
        }
    }
};

LoginWatchdog::LoginWatchdog(const QString &host, int port, int limitMs) : d(std::make_unique<Private>())
{
    d->addresses = addressesOf(host);
    d->port = port;
    d->thread = std::thread([this, limitMs] { d->run(limitMs); });
}

LoginWatchdog::~LoginWatchdog()
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stopping = true;
    }
    d->done.notify_all();
    d->thread.join();
}

bool LoginWatchdog::struck() const
{
    return d->struck;
}

} // namespace db
