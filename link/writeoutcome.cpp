#include "link/writeoutcome.h"

#include <QCoreApplication>

bool KRWriteOutcome::allStored() const
{
    for (const Entry& entry : entries) {
        if (entry.state != Written || (entry.readBack && !entry.holdsSent))
            return false;
    }
    return true;
}

QList<KRWriteOutcome::Entry> KRWriteOutcome::inState(State state) const
{
    QList<Entry> found;
    for (const Entry& entry : entries) {
        if (entry.state == state)
            found.append(entry);
    }
    return found;
}

QString meterAnswerText(int code)
{
    static const struct
    {
        int code;
        const char* text;
    } answers[] = {
        {1, QT_TRANSLATE_NOOP("KRWriteOutcome", "аппаратный отказ")},
        {2, QT_TRANSLATE_NOOP("KRWriteOutcome", "временный отказ")},
        {3, QT_TRANSLATE_NOOP("KRWriteOutcome", "чтение или запись запрещены")},
        {4, QT_TRANSLATE_NOOP("KRWriteOutcome", "объект не определен")},
        {9, QT_TRANSLATE_NOOP("KRWriteOutcome", "класс объекта не согласован")},
        {11, QT_TRANSLATE_NOOP("KRWriteOutcome", "объект недоступен")},
        {12, QT_TRANSLATE_NOOP("KRWriteOutcome", "тип не соответствует")},
        {13, QT_TRANSLATE_NOOP("KRWriteOutcome", "нарушена область доступа")},
        {14, QT_TRANSLATE_NOOP("KRWriteOutcome", "блок данных недоступен")},
        {15, QT_TRANSLATE_NOOP("KRWriteOutcome", "длительная операция прервана")},
        {16, QT_TRANSLATE_NOOP("KRWriteOutcome", "нет длительной операции")},
        {17, QT_TRANSLATE_NOOP("KRWriteOutcome", "длительная запись прервана")},
        {18, QT_TRANSLATE_NOOP("KRWriteOutcome", "нет длительной записи")},
        {19, QT_TRANSLATE_NOOP("KRWriteOutcome", "неверный номер блока данных")},
        {250, QT_TRANSLATE_NOOP("KRWriteOutcome", "иная причина")},
    };
    const char* text = QT_TRANSLATE_NOOP("KRWriteOutcome", "отказ");
    for (const auto& answer : answers) {
        if (answer.code == code)
            text = answer.text;
    }
    return QStringLiteral("%1 (%2)").arg(QCoreApplication::translate("KRWriteOutcome", text)).arg(code);
}
