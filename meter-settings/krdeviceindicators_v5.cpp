/*
 * Supplies the display element table and the two display profile names for firmware major above 4,
 * and delegates marking and list building to the base with that table. Each row pairs element
 * numbers one for one with logical names, an object kind and a condition. Some element numbers
 * appear in both the single-phase and poly-phase rows, so the meter type decides which row
 * applies. Some logical names serve two elements. No build check is made here.
 */
#include "meter-settings/krdeviceindicators_v5.h"

const QVector<KRIndicatorRow>& KRDeviceIndicators_v5::ElementTable()
{
    using Row = KRIndicatorRow;
    // Built once on first call and shared, in list order. Elements 12, 13, 17, 21 and 25 sit in
    // the SinglePhase row and again in PolyPhase rows. The patterns for elements 46 and 51 recur
    // at 76 and 81, so one object stands for two elements.
    static const QVector<KRIndicatorRow> table{
        {{1}, {"0.0.1.0.0.255"}, Row::Clock, Row::Always},
        {{2}, {"0.0.96.1.0.255"}, Row::Data, Row::Always},
        {{3, 4, 11, 12, 13, 17, 21, 25},
         {"1.0.12.7.0.255", "1.0.11.7.0.255", "1.0.91.7.0.255", "1.0.14.7.0.255", "1.0.13.7.0.255", "1.0.9.7.0.255",
          "1.0.1.7.0.255", "1.0.3.7.0.255"},
         Row::Register, Row::SinglePhase},
        {{5, 6, 7, 8, 9, 10},
         {"1.0.32.7.0.255", "1.0.52.7.0.255", "1.0.72.7.0.255", "1.0.31.7.0.255", "1.0.51.7.0.255", "1.0.71.7.0.255"},
         Row::Register, Row::PolyPhase},
        {{12, 13, 14, 15, 16},
         {"1.0.14.7.0.255", "1.0.13.7.0.255", "1.0.33.7.0.255", "1.0.53.7.0.255", "1.0.73.7.0.255"},
         Row::Register, Row::PolyPhase},
        {{17, 18, 19, 20}, {"1.0.9.7.0.255", "1.0.29.7.0.255", "1.0.49.7.0.255", "1.0.69.7.0.255"},
         Row::Register, Row::PolyPhase},
        {{21, 22, 23, 24}, {"1.0.1.7.0.255", "1.0.21.7.0.255", "1.0.41.7.0.255", "1.0.61.7.0.255"},
         Row::Register, Row::PolyPhase},
        {{25, 26, 27, 28}, {"1.0.3.7.0.255", "1.0.23.7.0.255", "1.0.43.7.0.255", "1.0.63.7.0.255"},
         Row::Register, Row::PolyPhase},
        Row::Tariffs(29, "1.0.15.8.%1.255", Row::Always),
        Row::Tariffs(34, "1.0.1.8.%1.255", Row::Always),
        Row::Tariffs(39, "1.0.2.8.%1.255", Row::Always),
        {{44, 45}, {"1.0.3.8.0.255", "1.0.4.8.0.255"}, Row::Register, Row::Always},
        Row::Tariffs(46, "1.0.1.8.%1.121", Row::Always),
        Row::Tariffs(51, "1.0.2.8.%1.121", Row::Always),
        Row::Tariffs(56, "1.0.3.8.%1.101", Row::Always),
        Row::Tariffs(61, "1.0.4.8.%1.101", Row::Always),
        Row::Tariffs(66, "1.0.1.8.%1.111", Row::Always),
        Row::Tariffs(71, "1.0.2.8.%1.111", Row::Always),
        Row::Tariffs(76, "1.0.1.8.%1.121", Row::Always),
        Row::Tariffs(81, "1.0.2.8.%1.121", Row::Always),
        Row::Tariffs(86, "1.0.3.8.%1.121", Row::Always),
        Row::Tariffs(91, "1.0.4.8.%1.121", Row::Always),
        {{104, 97}, {"0.0.96.100.2.255", "0.0.96.100.0.255"}, Row::Data, Row::Always},
        {{98, 99}, {"0.0.96.100.1.255", "0.0.96.30.2.255"}, Row::Clock, Row::Always},
        {{100, 101}, {"0.0.96.20.5.255", "0.0.96.20.15.255"}, Row::Data, Row::Always},
        {{96, 105, 106, 107, 103, 108, 109},
         {"0.0.96.14.0.255", "0.0.96.6.1.255", "0.0.9.1.1.255", "0.0.10.1.1.255", "0.0.96.11.7.255", "0.0.12.1.1.255",
          "0.0.13.1.1.255"},
         Row::Data, Row::NoModelList3},
        {{112}, {"0.0.96.3.10.255"}, Row::DisconnectControl, Row::NoModelList3},
        {{110}, {"0.0.96.11.0.255"}, Row::Clock, Row::Always},
        {{111}, {"1.0.32.141.0.255"}, Row::Register, Row::Always},
    };
    return table;
}

KRDeviceIndicators_v5::KRDeviceIndicators_v5(OrlitDLMSDevice* device) : KRBaseDeviceIndicators(device)
{
    // Only the profile names and the table are given; no build check follows.
    SetUp(QStringLiteral("0.0.21.0.1.255"), QStringLiteral("0.0.21.0.2.255"), ElementTable());
}

KRDeviceIndicators_v5::~KRDeviceIndicators_v5() = default;

void KRDeviceIndicators_v5::FillIndicatorData(QString logicalName, int list, bool shown)
{
    // The same table is used for marking and for listing, so their indexes agree.
    MarkElements(ElementTable(), logicalName, list, shown);
}

QList<CGXDLMSObject> KRDeviceIndicators_v5::CreateListObjects(int list)
{
    return ListObjects(ElementTable(), list);
}
