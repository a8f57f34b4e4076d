// The event-text lookup and the embedded event-text files: every file loads with its entries, and a
// sample of keys gives the texts the journal pages show.
#include "readings/xmlloadmessagehelpers.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include "testregistry.h"

#include <QtTest>

class tst_XmlLoadMessageHelpers : public QObject
{
    Q_OBJECT

private slots:
    void catalogue_data();
    void catalogue();
    void lookup_data();
    void lookup();
    void brokenFiles_data();
    void brokenFiles();
    void missingFile();
};

// Each row gives an event file's root element and its full ordered list of keys. range builds
// zero-padded codes and bits builds mask keys. The row tag, not the root, picks the file.
void tst_XmlLoadMessageHelpers::catalogue_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QStringList>("keys");
    auto range = [](int first, int last) {
        QStringList keys;
        for (int code = first; code <= last; ++code)
            keys << QString::number(code).rightJustified(3, '0');
        return keys;
    };
    auto bits = [](const QStringList& masks) {
        QStringList keys;
        for (const QString& mask : masks)
            keys << mask + "_1" << mask + "_0";
        return keys;
    };
    QTest::newRow("accesscontrol") << "AccessControl" << range(1, 4);
    QTest::newRow("current") << "Current" << range(1, 38);
    QTest::newRow("datacorrections") << "DataCorrections" << range(1, 150);
    // External influences has a gap: codes 1 to 7, then 20 to 33, so a lookup of 008 falls back to
    // the key.
    QTest::newRow("externalinfluences") << "ExternalInfluences" << range(1, 7) + range(20, 33);
    QTest::newRow("loadrelayblockercontrol") << "LoadRelayBlockerControl" << range(0, 2);
    QTest::newRow("networkqualityparameters")
        << "NetworkQualityParameters"
        << bits({"0001", "0008", "0010", "0020", "0040", "0080", "4000", "8000"});
    QTest::newRow("powercontrol") << "PowerControl" << bits({"0001", "0002"});
    QTest::newRow("poweronoff") << "PowerOnOff" << range(1, 29);
    QTest::newRow("selfdiagnosis") << "SelfDiagnosis" << range(1, 19);
    QTest::newRow("tangent") << "Tangent" << range(1, 2);
    QTest::newRow("voltage") << "Voltage" << range(1, 28);
}

// The whole file, read independently of the lookup: its root, its keys in order, and non-empty texts.
void tst_XmlLoadMessageHelpers::catalogue()
{
    QFETCH(QString, root);
    QFETCH(QStringList, keys);
    // The path comes from the data tag, so "accesscontrol" opens ":/events/accesscontrol.xml"; row
    // tags must match the resource names.
    QFile file(QStringLiteral(":/events/%1.xml").arg(QTest::currentDataTag()));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    // The first line must be exactly this declaration. seek(0) then rewinds so the XML reader
    // parses the whole file from its start.
    QCOMPARE(file.readLine().trimmed(), QByteArray(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"));
    file.seek(0);
    QXmlStreamReader reader(&file);
    QVERIFY(reader.readNextStartElement());
    QCOMPARE(reader.name().toString(), root);
    QStringList found;
    // Each child of the root must be a data element with xml:space="preserve" and a name
    // attribute. It must hold a value element whose text is not empty and has no leading or
    // trailing whitespace.
    while (reader.readNextStartElement()) {
        QCOMPARE(reader.name().toString(), QStringLiteral("data"));
        QCOMPARE(reader.attributes().value("xml:space").toString(), QStringLiteral("preserve"));
        found << reader.attributes().value("name").toString();
        QVERIFY(reader.readNextStartElement());
        QCOMPARE(reader.name().toString(), QStringLiteral("value"));
        const QString text = reader.readElementText();
        QVERIFY2(!text.trimmed().isEmpty() && text == text.trimmed(), qPrintable(found.last()));
        // After readElementText the reader sits on value's end tag. skipCurrentElement reads on to
        // data's end tag, so the next readNextStartElement finds the next data sibling.
        reader.skipCurrentElement();
    }
    // readNextStartElement returns false both at the root's end and on a parse error, so the error
    // is checked separately after the loop.
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    // The keys are compared as an ordered list, so a missing, extra or reordered entry fails the
    // row.
    QCOMPARE(found, keys);
}

// Each row names a file in lowercase, a key and the expected text. A key the file lacks comes back
// unchanged as the text, as the "has no" and gap rows show.
void tst_XmlLoadMessageHelpers::lookup_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("voltage 001") << "voltage" << "001" << "Фаза А - пропадание напряжения";
    QTest::newRow("voltage 027") << "voltage" << "027" << "Прерывание напряжения";
    QTest::newRow("voltage 028") << "voltage" << "028" << "Восстановление напряжения";
    QTest::newRow("current 007") << "current" << "007" << "Обрыв трансформатора тока фазы А";
    QTest::newRow("current 015, long dash") << "current" << "015" << "Замыкание трансформатора тока — начало";
    QTest::newRow("current 038")
        << "current" << "038" << "Наличие тока при выключенном реле нагрузки - окончание";
    QTest::newRow("current has no 000") << "current" << "000" << "000";
    QTest::newRow("accesscontrol 003")
        << "accesscontrol" << "003" << "Блокировка по превышению количества неправильных паролей";
    QTest::newRow("datacorrections 003") << "datacorrections" << "003" << "Установка времени";
    QTest::newRow("datacorrections 065") << "datacorrections" << "065" << "Обновление ПО";
    QTest::newRow("datacorrections 081") << "datacorrections" << "081" << "Резерв";
    // Texts are expected exactly as the file stores them, including grammar slips, the question
    // mark and a misspelled word in other rows.
    QTest::newRow("datacorrections 082, as written")
        << "datacorrections" << "082"
        << "Изменение пороговое значение по времени. Коэффициент реактивной мощности (tg ?) средний по всем фазам.";
    QTest::newRow("datacorrections 096, repeated text")
        << "datacorrections" << "096" << "Монитор событий реле сигнализации 1";
    QTest::newRow("datacorrections 117, quotes")
        << "datacorrections" << "117" << "Очистка журнала «выхода тангенса за порог на интервале интегрирования»";
    QTest::newRow("datacorrections 150") << "datacorrections" << "150" << "Номер аварийного тарифа";
    QTest::newRow("datacorrections has no 151") << "datacorrections" << "151" << "151";
    QTest::newRow("externalinfluences 001") << "externalinfluences" << "001" << "Магнитное поле - начало";
    QTest::newRow("externalinfluences gap 008") << "externalinfluences" << "008" << "008";
    QTest::newRow("externalinfluences 026, typo kept")
        << "externalinfluences" << "026" << "Крышка сменного итерфейса открыта(Срабатывание электронной пломбы)";
    QTest::newRow("loadrelayblockercontrol 000")
        << "loadrelayblockercontrol" << "000" << "Реле нагрузки управляется счетчиком по заданным алгоритмам";
    QTest::newRow("poweronoff 012, as written")
        << "poweronoff" << "012" << "Включение локальное при возвращение напряжения в норму";
    QTest::newRow("poweronoff 029") << "poweronoff" << "029" << "Полное пропадание питания ПУ";
    QTest::newRow("selfdiagnosis 001") << "selfdiagnosis" << "001" << "Инициализация ПУ";
    QTest::newRow("selfdiagnosis 019") << "selfdiagnosis" << "019" << "Вычислительный блок - норма";
    QTest::newRow("tangent 002") << "tangent" << "002" << "Превышение установленного порога - окончание";
    QTest::newRow("powercontrol 0001_1")
        << "powercontrol" << "0001_1"
        << "Превышение заданного уровня активной мощности на интервале интегрирования 2 - начало";
    // PowerControl has only the masks 0001 and 0002, so 0004_1 has no entry and returns itself.
    QTest::newRow("powercontrol bit 2 has no text") << "powercontrol" << "0004_1" << "0004_1";
    QTest::newRow("networkqualityparameters 4000_0")
        << "networkqualityparameters" << "4000_0" << "Снижение частоты более, чем на заданный порог - окончание";
    QTest::newRow("networkqualityparameters 0010_1")
        << "networkqualityparameters" << "0010_1" << "Снижение частоты более, чем на 0,4 Гц - начало";
    // The key has a trailing space. It is not trimmed, so it does not match 0001_1 and is returned
    // as given.
    QTest::newRow("keys are case-sensitive") << "networkqualityparameters" << "0001_1 " << "0001_1 ";
}

void tst_XmlLoadMessageHelpers::lookup()
{
    QFETCH(QString, file);
    QFETCH(QString, key);
    QFETCH(QString, text);
    XmlLoadMessageHelpers helper(QStringLiteral(":/events/%1.xml").arg(file));
    QCOMPARE(helper.GetMessageByCode(key), text);
}

// Each row is written to a temporary file. The first of two equal keys wins. An empty text is
// returned as empty, not as the key. An entry that was complete before the file was cut is still
// found. A child element inside a value or a file that is not XML leaves the key as the answer.
void tst_XmlLoadMessageHelpers::brokenFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<J>";
    QTest::newRow("first of a repeated key")
        << head + "<data name=\"001\"><value>a</value></data><data name=\"001\"><value>b</value></data></J>"
        << "001" << "a";
    QTest::newRow("empty text") << head + "<data name=\"001\"><value></value></data></J>" << "001" << "";
    QTest::newRow("cut after the entry") << head + "<data name=\"001\"><value>a</value></data><data" << "001"
                                         << "a";
    QTest::newRow("cut before the entry") << head + "<data name=\"002\"><value>b</value></data><da" << "003"
                                          << "003";
    QTest::newRow("nested element") << head + "<data name=\"001\"><value>a<b/>c</value></data></J>" << "001"
                                    << "001";
    QTest::newRow("not xml") << QByteArray("001 text") << "001" << "001";
}

void tst_XmlLoadMessageHelpers::brokenFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, key);
    QFETCH(QString, text);
    // QTemporaryDir deletes its directory, and the file in it, when the slot returns.
    QTemporaryDir dir;
    QFile file(dir.filePath("events.xml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QCOMPARE(XmlLoadMessageHelpers(file.fileName()).GetMessageByCode(key), text);
}

// An unmet ignoreMessage fails the test, so the debug line must appear on each of the two calls.
// The helper therefore tries to read the missing file again on every lookup and each time returns
// the code itself.
void tst_XmlLoadMessageHelpers::missingFile()
{
    XmlLoadMessageHelpers helper(QStringLiteral(":/events/absent.xml"));
    for (int call = 0; call < 2; ++call) {
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Cannot read file :/events/absent\\.xml\\..+\\)$"));
        QCOMPARE(helper.GetMessageByCode(QStringLiteral("001")), QStringLiteral("001"));
    }
}

KORVANE_TEST(tst_XmlLoadMessageHelpers)
#include "tst_xmlloadmessagehelpers.moc"
