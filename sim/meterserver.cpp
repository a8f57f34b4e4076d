/*
 * Runs one simulated meter. The constructor turns the meter description into the server core's
 * session settings and starts a worker thread that owns a context object. Every call that touches
 * sockets, pseudo-terminals or lines is sent to that thread through runOnThread. Each accepted TCP
 * connection or opened pseudo-terminal becomes a MeterLine parented to the context, with its own
 * session from makeSession, the shared fault plan and a callback into recordExchange. State read
 * from both threads (factory, line settings, error text, exchange log, observer) sits behind one
 * mutex, and the hang-up count is atomic.
 */
#include "sim/meterserver.h"

#include "sim/dlmslinesession.h"
#include "sim/logtrim.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <openssl/crypto.h>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

MeterServer::MeterServer(const MeterDescription& description, const QDateTime& clockStart)
    : meterModel(description, clockStart)
{
    // Unset parameters keep the core's defaults, or 1 and 16 for the addresses; the receive window
    // is always set equal to the transmit one.
    dlms::server::SessionSettings settings;
    settings.logicalAddress = description.intParameter(QStringLiteral("logicalAddress"), 1);
    settings.physicalAddress = description.intParameter(QStringLiteral("physicalAddress"), 16);
    settings.maxInfoTransmit = description.intParameter(QStringLiteral("maxInfo"), settings.maxInfoTransmit);
    settings.maxInfoReceive = settings.maxInfoTransmit;
    settings.maxReceivePdu = description.intParameter(QStringLiteral("maxReceivePdu"), settings.maxReceivePdu);
    settings.maxSendPdu = description.intParameter(QStringLiteral("blockSize"), settings.maxSendPdu);
    const QString invokeId = description.parameter(QStringLiteral("invokeId"));
    // Any other invokeId text, including none, leaves the core's default answer mode; the same
    // holds for hdlcStrictness below.
    if (invokeId == QLatin1String("fixed-on-refusal"))
        settings.answerInvokeId = dlms::server::SessionSettings::AnswerInvokeId::FixedOnRefusal;
    else if (invokeId == QLatin1String("fixed"))
        settings.answerInvokeId = dlms::server::SessionSettings::AnswerInvokeId::Fixed;
    const QString strictness = description.parameter(QStringLiteral("hdlcStrictness"));
    if (strictness == QLatin1String("silent"))
        settings.hdlcStrictness = dlms::server::SessionSettings::HdlcStrictness::Silent;
    else if (strictness == QLatin1String("frmr"))
        settings.hdlcStrictness = dlms::server::SessionSettings::HdlcStrictness::Frmr;
    // A JSON true reaches here as "1".
    const QString pollCounted = description.parameter(QStringLiteral("pollCountedInReceive"));
    settings.pollCountedInReceive = pollCounted == QLatin1String("true") || pollCounted == QLatin1String("1");
    // The clients the meter file gives any right to; a meter does not answer the others.
    QSet<int> clients;
    // A client counts as served if any object lists it in its access map, whatever the rights; the
    // set keeps each client once however many objects name it.
    for (const ObjectDescription& object : description.objects()) {
        for (auto it = object.access.constBegin(); it != object.access.constEnd(); ++it)
            clients.insert(it.key());
    }
    settings.servedClients.assign(clients.cbegin(), clients.cend());
    board.setSettings(settings);
    thread.setObjectName(QStringLiteral("meter-sim"));
    // The context is made here and then moved, so everything parented to it later lives on the
    // worker thread and its slots run there.
    context = new QObject;
    context->moveToThread(&thread);
    thread.start();
}

MeterServer::~MeterServer()
{
    // Lines, sockets and descriptors go first, while the context that close() walks still exists.
    close();
    // The association's cipher leaves per-thread OpenSSL state on this thread; it goes with the
    // thread, not at the program's exit, where it would race OpenSSL's own clean-up.
    runOnThread([this] {
        delete context;
        context = nullptr;
        OPENSSL_thread_stop();
    });
    // quit and wait come after the blocking call, so the context's deletion and the thread-state
    // release have finished before the thread object goes.
    thread.quit();
    thread.wait();
}

void MeterServer::runOnThread(const std::function<void()>& work)
{
    // On the worker thread itself the work runs inline, because a blocking queued call to its own
    // thread would wait on the event loop it is blocking.
    if (QThread::currentThread() == &thread)
        work();
    else
        QMetaObject::invokeMethod(context, work, Qt::BlockingQueuedConnection);
}

void MeterServer::setSessionFactory(SessionFactory sessionFactory)
{
    std::lock_guard<std::mutex> lock(mutex);
    factory = std::move(sessionFactory);
}

std::unique_ptr<LineSession> MeterServer::makeSession()
{
    // The factory is copied under the lock and called outside it, so a factory that calls back
    // into the server cannot deadlock on the non-recursive mutex; without one each line gets a
    // DLMS session on the shared model and board.
    SessionFactory make;
    {
        std::lock_guard<std::mutex> lock(mutex);
        make = factory;
    }
    if (make)
        return make(&meterModel);
    return std::unique_ptr<LineSession>(new DlmsLineSession(&meterModel, &board));
}

void MeterServer::setLineFaults(const LineFaultPlan& plan)
{
    // The plan replaces the shared one at once for every line; only noise and strays need each
    // existing line to start a timer, and only when both their every and for values are positive.
    faults.setPlan(plan);
    const bool noisy = plan.noiseEveryMs > 0 && plan.noiseForMs > 0;
    const bool strays = plan.strayEveryMs > 0 && plan.strayForMs > 0;
    // Stray bytes of an earlier plan end by themselves under one without them.
    if (!noisy && !strays)
        return;
    runOnThread([this, plan, noisy, strays] {
        for (MeterLine* line : context->findChildren<MeterLine*>()) {
            if (noisy)
                line->startNoise(plan.noiseEveryMs, plan.noiseForMs);
            if (strays)
                line->startStrays(plan.strayEveryMs);
        }
    });
}

void MeterServer::releaseHeldReplies()
{
    runOnThread([this] {
        faults.release();
        for (MeterLine* line : context->findChildren<MeterLine*>())
            line->releaseHeld();
    });
}

void MeterServer::cutAfterFirstBlock(bool dropLine)
{
    // A default plan with only dropAtBlock set replaces any plan set before.
    if (dropLine) {
        LineFaultPlan plan;
        plan.dropAtBlock = 2;
        setLineFaults(plan);
        return;
    }
    // The silent variant goes to the server core through the board, replacing its faults, instead
    // of to the line fault plan.
    dlms::server::Faults silence;
    silence.cutAfterBlock = 1;
    board.setFaults(silence);
}

void MeterServer::setLineSettings(const LineSettings& settings)
{
    std::lock_guard<std::mutex> lock(mutex);
    lineSettings = settings;
}

QString MeterServer::errorString() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return error;
}

void MeterServer::recordExchange(const QByteArray& frame, bool fromClient)
{
    std::function<void(const Exchange&)> observer;
    Exchange exchange{frame, fromClient};
    {
        // The log and the observer are handled under one lock; the observer is copied and called
        // after the lock is released, so it may call exchanges() or clearExchanges() without
        // deadlock. trimLog runs on every append.
        std::lock_guard<std::mutex> lock(mutex);
        exchangeLog << exchange;
        trimLog(exchangeLog);
        observer = exchangeObserver;
    }
    if (observer)
        observer(exchange);
}

void MeterServer::watchLine(MeterLine* line)
{
    // The line is the connection's context, so counting stops with the line; hangUps is atomic
    // because callsHungUp reads it from the caller's thread.
    QObject::connect(line, &MeterLine::callHungUp, line, [this] { ++hangUps; });
}

QVector<MeterServer::Exchange> MeterServer::exchanges() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return exchangeLog;
}

int MeterServer::repeatedClientFrames() const
{
    int repeated = 0;
    QByteArray last;
    // Works on a copy of the log and skips meter frames, so client A, meter reply, client A again
    // counts 1, and a third A counts 2.
    for (const Exchange& exchange : exchanges()) {
        if (!exchange.fromClient)
            continue;
        if (exchange.frame == last)
            ++repeated;
        last = exchange.frame;
    }
    return repeated;
}

void MeterServer::clearExchanges()
{
    std::lock_guard<std::mutex> lock(mutex);
    exchangeLog.clear();
}

void MeterServer::setExchangeObserver(std::function<void(const Exchange&)> observer)
{
    std::lock_guard<std::mutex> lock(mutex);
    exchangeObserver = std::move(observer);
}

quint16 MeterServer::listenTcp(const QHostAddress& address, quint16 port)
{
    quint16 bound = 0;
    runOnThread([&] {
        // A second call replaces the listener; deleting the old one stops it listening.
        delete tcpServer;
        tcpServer = new QTcpServer(context);
        // On failure the error text is kept and bound stays 0.
        if (!tcpServer->listen(address, port)) {
            std::lock_guard<std::mutex> lock(mutex);
            error = tcpServer->errorString();
            return;
        }
        bound = tcpServer->serverPort();
        // The context is the receiver, so the slot runs on the worker thread; the loop takes every
        // connection queued since the last signal.
        QObject::connect(tcpServer, &QTcpServer::newConnection, context, [this] {
            while (QTcpSocket* socket = tcpServer->nextPendingConnection()) {
                LineSettings settings;
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    settings = lineSettings;
                }
                // Each line takes a snapshot of the line settings, so later setLineSettings calls
                // touch only newer lines, and gets a fresh session of its own.
                auto* line = new MeterLine(socket, makeSession(), &faults, settings,
                                           [this](const QByteArray& f, bool c) { recordExchange(f, c); },
                                           context);
                // TCP lines delete themselves once closed; otherwise close() deletes them as
                // children of the context.
                QObject::connect(line, &MeterLine::closed, line, &QObject::deleteLater);
                watchLine(line);
            }
        });
    });
    return bound;
}

QString MeterServer::openPty(const QString& symlink)
{
    QString path;
    runOnThread([&] {
        auto fail = [&](const QString& what) {
            std::lock_guard<std::mutex> lock(mutex);
            error = what;
        };
        // Any failure closes what was opened so far and returns an empty path, leaving the reason
        // in errorString().
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
            if (master >= 0)
                ::close(master);
            fail(QStringLiteral("cannot create a pseudo-terminal"));
            return;
        }
        const QString slave = QString::fromLocal8Bit(::ptsname(master));
        // Holding the slave open keeps the master readable between clients (no EIO on hang-up).
        const int keep = ::open(slave.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        if (keep < 0) {
            ::close(master);
            fail(QStringLiteral("cannot open %1").arg(slave));
            return;
        }
        // Raw mode on the slave keeps the terminal line discipline from echoing or translating
        // bytes, so frames pass unchanged; the master is made non-blocking so reads on the worker
        // thread do not wait.
        termios raw;
        ::tcgetattr(keep, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(keep, TCSANOW, &raw);
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        if (!symlink.isEmpty()) {
            // A file already at the link path is removed first; the link is recorded so close()
            // removes it.
            QFile::remove(symlink);
            if (!QFile::link(slave, symlink)) {
                ::close(keep);
                ::close(master);
                fail(QStringLiteral("cannot make the link %1").arg(symlink));
                return;
            }
            ptySymlinks << symlink;
        }
        LineSettings settings;
        {
            std::lock_guard<std::mutex> lock(mutex);
            settings = lineSettings;
        }
        watchLine(new MeterLine(master, makeSession(), &faults, settings,
                                [this](const QByteArray& f, bool c) { recordExchange(f, c); }, context));
        // close() closes both descriptors; the master is the line's byte source, and the slave end
        // is only held open.
        ptyDescriptors << master << keep;
        path = slave;
    });
    return path;
}

void MeterServer::close()
{
    runOnThread([this] {
        // Once the destructor has deleted the context there is nothing left to close.
        if (!context)
            return;
        delete tcpServer;
        tcpServer = nullptr;
        // Only direct children are taken, since lines are parented straight to the context.
        for (MeterLine* line : context->findChildren<MeterLine*>(QString(), Qt::FindDirectChildrenOnly))
            delete line;
        for (int fd : ptyDescriptors)
            ::close(fd);
        ptyDescriptors.clear();
        for (const QString& link : ptySymlinks)
            QFile::remove(link);
        ptySymlinks.clear();
    });
}
