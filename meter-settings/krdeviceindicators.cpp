/*
 * Supplies the display element table and the two display profile names for the older firmware
 * meters, and hands both to the shared base for marking elements and building lists. Each row
 * pairs element numbers one for one with logical names, an object kind and a condition for which
 * meters it applies to. Tariffs rows are built from a first element number and a name pattern.
 * Whole-list replacement is switched on only above build 900.
 */
#include "meter-settings/krdeviceindicators.h"
#include "link/orlitdlmsdevice.h"


const QVector<KRIndicatorRow>& KRDeviceIndicators::ElementTable()
{
    using Row = KRIndicatorRow;
    // The table is built once on first call and shared by every instance. Its order is list order,
    // not numeric order, which is why 104 comes before 97.
    static const QVector<KRIndicatorRow> table{
        {{1}, {"0.0.1.0.0.255"}, Row::Clock, Row::Always},
        {{2}, {"0.0.96.1.0.255"}, Row::Data, Row::Always},
        {{3, 4}, {"1.0.12.7.0.255", "1.0.11.7.0.255"}, Row::Register, Row::SinglePhase},
        {{5, 6, 7, 8, 9, 10},
         {"1.0.32.7.0.255", "1.0.52.7.0.255", "1.0.72.7.0.255", "1.0.31.7.0.255", "1.0.51.7.0.255", "1.0.71.7.0.255"},
         Row::Register, Row::PolyPhase},
        {{12}, {"1.0.14.7.0.255"}, Row::Register, Row::Always},
        {{21, 25}, {"1.0.1.7.0.255", "1.0.3.7.0.255"}, Row::Register, Row::BuildAbove900},
        Row::Tariffs(29, "1.0.15.8.%1.255", Row::Always),
        Row::Tariffs(34, "1.0.1.8.%1.255", Row::Always),
        Row::Tariffs(39, "1.0.2.8.%1.255", Row::Always),
        Row::Tariffs(46, "1.0.1.8.%1.101", Row::BuildAbove900),
        Row::Tariffs(51, "1.0.2.8.%1.101", Row::BuildAbove900),
        Row::Tariffs(56, "1.0.3.8.%1.101", Row::BuildAbove900),
        Row::Tariffs(61, "1.0.4.8.%1.101", Row::BuildAbove900),
        Row::Tariffs(76, "1.0.1.8.%1.111", Row::BuildAbove900),
        Row::Tariffs(81, "1.0.2.8.%1.111", Row::BuildAbove900),
        Row::Tariffs(86, "1.0.3.8.%1.111", Row::BuildAbove900),
        Row::Tariffs(91, "1.0.4.8.%1.111", Row::BuildAbove900),
        {{104, 97}, {"0.0.1.1.1.255", "0.0.2.1.1.255"}, Row::Data, Row::BuildAbove900},
        {{98, 99}, {"0.0.3.1.1.255", "0.0.4.1.1.255"}, Row::Clock, Row::BuildAbove900},
        {{100, 101}, {"0.0.5.1.1.255", "0.0.6.1.1.255"}, Row::Data, Row::BuildAbove900},
        {{102, 105, 106, 107, 103, 108, 109},
         {"0.0.7.1.1.255", "0.0.8.1.1.255", "0.0.9.1.1.255", "0.0.10.1.1.255", "0.0.11.1.1.255", "0.0.12.1.1.255",
          "0.0.13.1.1.255"},
         Row::Data, Row::BuildAbove900NoModelList3},
        {{111}, {"1.0.32.141.0.255"}, Row::Register, Row::BuildAbove900},
        {{110}, {"0.0.96.11.0.255"}, Row::Clock, Row::BuildAbove900},
    };
    return table;
}

KRDeviceIndicators::KRDeviceIndicators(OrlitDLMSDevice* device) : KRBaseDeviceIndicators(device)
{
    SetUp(QStringLiteral("0.0.15.0.1.255"), QStringLiteral("0.0.15.0.2.255"), ElementTable());
    // Whole lists are replaced only for a device with a build above 900; a null device or a build
    // of 900 or less gives false.
    replaceWholeLists = device && device->firmwareMinor > 900;
}

KRDeviceIndicators::~KRDeviceIndicators() = default;

void KRDeviceIndicators::FillIndicatorData(QString logicalName, int list, bool shown)
{
    // Both methods pass the same table, so the marks and the created lists agree on indexes.
    MarkElements(ElementTable(), logicalName, list, shown);
}

QList<CGXDLMSObject> KRDeviceIndicators::CreateListObjects(int list)
{
    return ListObjects(ElementTable(), list);
}
