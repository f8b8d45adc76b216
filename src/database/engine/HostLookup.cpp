#include "database/engine/HostLookup.h"

#include "database/engine/JetEngine.h"

#include <QString>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Jet::HostLookup {

namespace {

// Lookups at once: a list of a few hundred names that do not resolve takes
// a few resolver time-outs, without a thread for each name.
constexpr qsizetype MostAtOnce = 16;

// What the lookups share with the wait for them, which may end first: kept
// by whoever still needs it.
struct Lookups {
    explicit Lookups(const QList<QByteArray> &names) : names(names), found(names.size())
    {
        if (::pipe2(done, O_CLOEXEC | O_NONBLOCK) != 0)
            done[0] = done[1] = -1;
    }
    ~Lookups()
    {
        for (const int fd : done)
            if (fd != -1)
                ::close(fd);
    }
    const QList<QByteArray> names;
    std::mutex mutex;
    QList<Addresses> found;
    qsizetype next = 0;     // the next name to look up
    qsizetype finished = 0; // names looked up
    int done[2] = {-1, -1}; // written to once every name is looked up
};

// As libpq asks: any family, for a stream socket.
Addresses lookUp(const QByteArray &name)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *list = nullptr;
    Addresses addresses;
    const int failed = ::getaddrinfo(name.constData(), nullptr, &hints, &list);
    if (failed != 0) {
        addresses.failure = ::gai_strerror(failed);
        return addresses;
    }
    for (const addrinfo *entry = list; entry; entry = entry->ai_next) {
        char numeric[NI_MAXHOST];
        if (::getnameinfo(entry->ai_addr, entry->ai_addrlen, numeric, sizeof numeric, nullptr, 0,
                          NI_NUMERICHOST) == 0 &&
            !addresses.numeric.contains(numeric))
            addresses.numeric << QByteArray(numeric);
    }
    ::freeaddrinfo(list);
    return addresses;
}

void work(const std::shared_ptr<Lookups> &lookups)
{
    for (;;) {
        qsizetype index;
        {
            const std::lock_guard lock(lookups->mutex);
            if (lookups->next >= lookups->names.size())
                return;
            index = lookups->next++;
        }
        Addresses addresses = lookUp(lookups->names[index]);
        const std::lock_guard lock(lookups->mutex);
        lookups->found[index] = std::move(addresses);
        if (++lookups->finished == lookups->names.size()) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t written = ::write(lookups->done[1], &byte, 1);
        }
    }
}

} // namespace

QList<Addresses> resolve(const QList<QByteArray> &names, const ServerAttempt &attempt)
{
    if (names.isEmpty())
        return {};
    const auto lookups = std::make_shared<Lookups>(names);
    if (lookups->done[0] == -1)
        throw Error(Failure::CannotConnect, ::Failure::system(errno));
    for (qsizetype i = 0; i < qMin(names.size(), MostAtOnce); ++i)
        std::thread([lookups] { work(lookups); }).detach();
    for (;;) {
        switch (attempt.wait(lookups->done[0], false, QDeadlineTimer(QDeadlineTimer::Forever))) {
        case ServerAttempt::Waited::Ready: {
            const std::lock_guard lock(lookups->mutex);
            if (lookups->finished == names.size())
                return lookups->found;
            continue;
        }
        case ServerAttempt::Waited::Cancelled:
            throw Error(Failure::Cancelled);
        case ServerAttempt::Waited::Late:
            throw Error(Failure::CannotConnect,
                        ::Failure::server(OwnSqlstate::NoAnswerInTime,
                                          QStringLiteral("the host names were not resolved within %1 "
                                                         "seconds")
                                              .arg((attempt.totalLimit().count() + 999) / 1000)));
        }
    }
}

} // namespace Jet::HostLookup
