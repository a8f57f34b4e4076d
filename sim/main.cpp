// meter-sim: serves one simulated meter on TCP and/or a pseudo-terminal until interrupted.

#include "sim/meterdescription.h"
#include "sim/meterserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <QTimer>

#include <atomic>
#include <csignal>

namespace {

// A signal handler may only set a flag; the event loop looks at it.
std::atomic<bool> stopRequested{false};

// Tried in order: the name as an existing path, then that file in the shipped directory, then the
// shipped name with .json added. The last is returned unchecked, so a missing file shows up as the
// load error.
QString meterPath(const QString& name)
{
    if (QFileInfo::exists(name))
        return name;
    const QString shipped = QDir(MeterDescription::meterDirectory()).filePath(name);
    if (QFileInfo::exists(shipped))
        return shipped;
    return shipped + QStringLiteral(".json");
}

QString requestText(const RequestRecord& r)
{
    // r.service indexes this table, so it must stay within these three entries.
    static const char* services[] = {"GET", "SET", "ACTION"};
    QString text = QStringLiteral("%1 client %2 class %3 %4 %5 %6")
                       .arg(QLatin1String(services[r.service])).arg(r.client).arg(r.classId)
                       .arg(r.logicalName)
                       .arg(r.service == RequestRecord::Action ? QStringLiteral("method") : QStringLiteral("attr"))
                       .arg(r.index);
    // A selector of 0 is left out of the line.
    if (r.selector)
        text += QStringLiteral(" selector %1").arg(r.selector);
    // A negative valueTag means the request carried no value; otherwise the tag and the raw bytes
    // are printed as spaced hex.
    if (r.valueTag >= 0)
        text += QStringLiteral(" tag %1 [%2]").arg(r.valueTag).arg(QString::fromLatin1(r.raw.toHex(' ')));
    return text + QStringLiteral(" -> %1").arg(r.result);
}

}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("meter-sim"));
    // The timer below looks at the flag every 100 ms, so a stop takes effect within about that
    // long.
    std::signal(SIGINT, [](int) { stopRequested = true; });
    std::signal(SIGTERM, [](int) { stopRequested = true; });
    QTimer stopWatch;
    QObject::connect(&stopWatch, &QTimer::timeout, &app, [] {
        if (stopRequested)
            QCoreApplication::quit();
    });
    stopWatch.start(100);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated DLMS/COSEM meter speaking HDLC."));
    parser.addHelpOption();
    const QCommandLineOption tcp("tcp", "Listen on HOST:PORT.", "address");
    const QCommandLineOption pty("pty", "Create a pseudo-terminal and print its device path.");
    const QCommandLineOption link("link", "Make PATH a symbolic link to the pseudo-terminal.", "path");
    const QCommandLineOption modem("modem", "Put an AT-command modem in front of the line.");
    const QCommandLineOption dial("dial", "Answer to ATD: connect, no-carrier, busy or silent.", "answer", "connect");
    const QCommandLineOption meter("meter", "Meter file, a path or the name of a shipped one.", "file",
                                   "single-fw512.json");
    const QCommandLineOption list("list", "List the shipped meter files.");
    const QCommandLineOption log("log", "Print every request and frame.");
    const QCommandLineOption start("start", "Start the meter clock at this local time (ISO 8601).", "time");
    const QCommandLineOption baud("baud", "Pace the replies at this baud rate.", "rate", "0");
    const QCommandLineOption noise("noise", "Put a damaged copy of the meter's last frame on the line every MS ms.",
                                   "ms", "0");
    parser.addOptions({tcp, pty, link, modem, dial, meter, list, log, start, baud, noise});
    // process itself ends the program on --help or on an unknown option.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    // --list needs neither --tcp nor --pty and loads no meter file.
    if (parser.isSet(list)) {
        for (const QString& name : QDir(MeterDescription::meterDirectory()).entryList({"*.json"}, QDir::Files))
            out << name << '\n';
        return 0;
    }
    // Usage errors exit with 2, failures to load or open a line with 1.
    if (!parser.isSet(tcp) && !parser.isSet(pty)) {
        err << "meter-sim: give --tcp HOST:PORT and/or --pty\n";
        return 2;
    }
    QString loadError;
    const MeterDescription description = MeterDescription::load(meterPath(parser.value(meter)), loadError);
    if (!description.isValid()) {
        err << "meter-sim: " << loadError << '\n';
        return 1;
    }
    QDateTime clockStart;
    if (parser.isSet(start)) {
        // Without --start, clockStart stays null and goes to MeterServer as is.
        clockStart = QDateTime::fromString(parser.value(start), Qt::ISODate);
        if (!clockStart.isValid()) {
            err << "meter-sim: bad --start time\n";
            return 2;
        }
    }

    MeterServer server(description, clockStart);
    LineSettings settings;
    settings.baudRate = parser.value(baud).toInt();
    settings.modem = parser.isSet(modem);
    settings.noiseEveryMs = parser.value(noise).toInt();
    const QString answer = parser.value(dial);
    // Any answer but the three named ones, a misspelt one included, falls back to Connect.
    settings.dialAnswer = answer == "no-carrier" ? ModemFrontEnd::NoCarrier
        : answer == "busy" ? ModemFrontEnd::Busy
        : answer == "silent" ? ModemFrontEnd::NoAnswer : ModemFrontEnd::Connect;
    server.setLineSettings(settings);
    if (parser.isSet(log)) {
        // Frames from the client print with "<-" and the meter's with "->", each as spaced hex,
        // alongside one line per decoded request.
        server.setExchangeObserver([](const MeterServer::Exchange& e) {
            QTextStream(stdout) << (e.fromClient ? "<- " : "-> ") << e.frame.toHex(' ') << Qt::endl;
        });
        server.model().setObserver([](const RequestRecord& r) { QTextStream(stdout) << requestText(r) << Qt::endl; });
    }
    if (parser.isSet(tcp)) {
        const QString address = parser.value(tcp);
        // The last colon splits host from port, so an IPv6 host keeps its inner colons; with no
        // colon at all the port text is the whole address and parses to 0.
        const int colon = address.lastIndexOf(':');
        const quint16 port = server.listenTcp(QHostAddress(address.left(colon)), quint16(address.mid(colon + 1).toUInt()));
        // The printed port is the one listenTcp returns, and 0 from it means failure.
        if (port == 0) {
            err << "meter-sim: " << server.errorString() << '\n';
            return 1;
        }
        out << "tcp " << address.left(colon) << ':' << port << Qt::endl;
    }
    if (parser.isSet(pty)) {
        // Without --link an empty path is passed on.
        const QString path = server.openPty(parser.value(link));
        if (path.isEmpty()) {
            err << "meter-sim: " << server.errorString() << '\n';
            return 1;
        }
        out << path << Qt::endl;
    }
    // This line follows the tcp and pty lines, so a caller reading stdout sees where to connect
    // before the meter is named.
    out << "meter " << description.name() << " serial " << description.parameter("serial") << " firmware "
        << description.parameter("firmware") << Qt::endl;
    // Runs until the stop timer quits the loop.
    return app.exec();
}
