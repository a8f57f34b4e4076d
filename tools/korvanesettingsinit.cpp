// Writes "ConfigKorvane.xml" in the current folder for a TCP connection, through the program's own
// settings store, so that the password is enciphered the way the program reads it. The password is
// read from the first line of standard input, so that it never shows in a process list.
#include "app/appsettings.h"
#include "app/xmlsettingshelper.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a settings file for a TCP connection; password on stdin."));
    parser.addHelpOption();
    // The host defaults to 127.0.0.1. The port has no default, so leaving it out makes toUInt fail
    // and the arguments are rejected.
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Meter host."), QStringLiteral("host"),
                                  QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Meter TCP port."), QStringLiteral("port"));
    const QCommandLineOption level(QStringLiteral("association"), QStringLiteral("Client address: 16, 32 or 48."),
                                   QStringLiteral("address"), QStringLiteral("32"));
    const QCommandLineOption physical(QStringLiteral("physical-id"), QStringLiteral("HDLC physical address."),
                                      QStringLiteral("address"), QStringLiteral("16"));
    const QCommandLineOption logical(QStringLiteral("logical-id"), QStringLiteral("HDLC logical address."),
                                     QStringLiteral("address"), QStringLiteral("1"));
    parser.addOptions({host, port, level, physical, logical});
    // Handles --help and unknown options itself, ending the process before the checks below.
    parser.process(application);

    bool portOk = false;
    const uint tcpPort = parser.value(port).toUInt(&portOk);
    // A non-numeric value converts to 0, which fails the check below. The same holds for both
    // addresses, through their lower bound of 1.
    const int association = parser.value(level).toInt();
    const uint physicalId = parser.value(physical).toUInt();
    const uint logicalId = parser.value(logical).toUInt();
    // Accepted values: port 1 to 65535, association exactly 16, 32 or 48, and both HDLC addresses
    // 1 to 16383. Anything else exits with status 2.
    if (!portOk || tcpPort == 0 || tcpPort > 65535 || (association != 16 && association != 32 && association != 48)
        || physicalId < 1 || physicalId > 16383 || logicalId < 1 || logicalId > 16383) {
        std::fprintf(stderr, "korvane-settings-init: give --port 1..65535, --association 16, 32 or 48 and "
                             "addresses 1..16383\n");
        return 2;
    }

    AppSettings settings;
    XmlSettingsHelper store;
    // Defaults are filled in first, so every field not set below keeps its default value in the
    // written file.
    store.InitDefaultSettings(settings);
    settings.connectionParams.MediaType = 1;
    settings.connectionParams.netParams.Protocol = QStringLiteral("TCP");
    settings.connectionParams.netParams.HostName = parser.value(host);
    settings.connectionParams.netParams.Port = tcpPort;
    settings.connectionParams.dlmsParams.Association = association;
    // Both addresses were checked to be at most 16383, so they fit in 16 bits before the cast.
    settings.connectionParams.dlmsParams.PhysicalId = static_cast<quint16>(physicalId);
    settings.connectionParams.dlmsParams.LogicalId = static_cast<quint16>(logicalId);
    QTextStream input(stdin);
    // readLine returns the first line without its line ending; no input at all gives an empty
    // password.
    settings.connectionParams.dlmsParams.Password = input.readLine();
    // A failed write exits with status 1 and the store's own error text, keeping it apart from
    // status 2 for bad arguments.
    if (!store.write(settings)) {
        std::fprintf(stderr, "korvane-settings-init: %s\n", qPrintable(store.lastWriteError()));
        return 1;
    }
    return 0;
}
