#pragma once

// The settings record kept in "ConfigKorvane.xml". Every user keeps its own copy
// and reads or writes the whole file through XmlSettingsHelper.

#include <QList>
#include <QString>

#include <cstdint>
#include <cstring>

// The DLMS client address of each access level, as the settings file keeps it.
enum AccessLevel : qint32 { AccessPublic = 16, AccessReader = 32, AccessConfigurator = 48 };

// The medium of ConnectionParams::MediaType, as the settings file keeps it.
enum MediaType : qint32 { MediaSerial = 0, MediaNetwork = 1 };

// The phase kind of a meter, as identification finds it and ConnectResult carries it.
enum MeterKind : int { MeterSinglePhase = 0, MeterPolyPhase = 1 };

struct WindowParams
{
    quint32 Width = 1024;
    quint32 Height = 768;
    bool Maximized = true;
    bool ShowLogger = true;
    // NUL-terminated UTF-8 text of at most 254 bytes.
    char Language[256] = "ru_RU";
    qint32 PhysicalQuantity = 0;
    quint32 MaxCountRowsLog = 1000;
};

struct NetParams
{
    QString Protocol = QStringLiteral("TCP");
    QString HostName = QStringLiteral("127.0.0.1");
    quint32 Port = 1024;
};

struct SerialParams
{
    QString PortName = QStringLiteral("COM1");
    quint32 BaudRate = 9600;
    quint32 Parity = 2;     // 0 none, 1 odd, 2 even, 3 mark, 4 space
    quint8 StopBits = 0;    // 0 "1", 1 "1.5", 2 "2"
    quint8 DataBits = 8;
    bool RtsEnable = true;
    bool DtrEnable = true;
    bool IsModemConnection = false;
    quint8 CommandWaitTime = 3;       // seconds
    quint16 ConnectionWaitTime = 30;  // seconds
    QString PhoneNumber;
};

struct DlmsParams
{
    qint32 Association = AccessPublic;  // an AccessLevel
    QString Password;
    quint16 PhysicalId = 1;
    quint16 LogicalId = 1;
    quint32 MaxWaitTime = 15;  // seconds
    bool LimitPacketSize = false;
    quint8 PacketSize = 127;
    quint8 Delay = 15;
};

struct ConnectionParams
{
    NetParams netParams;
    SerialParams serialParams;
    DlmsParams dlmsParams;
    qint32 MediaType = MediaNetwork;  // a MediaType
};

struct DocumentInfo
{
    QString name;
    QString link;
};

struct DocumentsParams
{
    bool UseListDocuments = false;
    QList<DocumentInfo> ListDocuments;
};

struct AppSettings
{
    WindowParams windowParams;
    ConnectionParams connectionParams;
    DocumentsParams documentsParams;
};
