#include "link/writeoutcome.h"

#include <QCoreApplication>

QString meterAnswerText(int code)
{
    const char* text = nullptr;
    switch (code) {
    case 1:
        text = QT_TRANSLATE_NOOP("KRWriteOutcome", "аппаратный отказ");
        break;
    case 2:
        text = QT_TRANSLATE_NOOP("KRWriteOutcome", "временный отказ");
        break;
    case 3:
        text = QT_TRANSLATE_NOOP("KRWriteOutcome", "чтение или запись запрещены");
        break;
    case 4:
        text = QT_TRANSLATE_NOOP("KRWriteOutcome", "объект не определен");
        break;
    case 9:
        text = QT_TRANSLATE_NOOP("KRWriteOutcome", "класс объекта не согласован");
        break;
    case 11:
        text = QT_TRANSLATE_NOOP("KRWriteOutcome", "объект недоступен");
        break;
    case 12:
        text = QT_TRANSLATE_NOOP("KRWriteOutcome", "тип не соответствует");
        break;
    case 13:
        text = QT_TRANSLATE_NOOP("KRWriteOutcome", "нарушена область доступа");
        break;
    case 14:
        text = QT_TRANSLATE_NOOP("KRWriteOutcome", "блок данных недоступен");
        break;
    case 250:
        text = QT_TRANSLATE_NOOP("KRWriteOutcome", "иная причина");
        break;
    default:
        break;
    }
    const QString answer = text ? QCoreApplication::translate("KRWriteOutcome", text)
                                : QCoreApplication::translate("KRWriteOutcome", "отказ");
    return QStringLiteral("%1 (%2)").arg(answer).arg(code);
}
