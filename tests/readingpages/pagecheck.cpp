/*
 * Helpers for the page tests. setPeriod picks the last entry of a page's period selector and fills
 * its start and end. columnTexts and titles read a model's display texts and horizontal headers.
 * exportPage runs a page's report while ModalAnswers gives the file dialog the path, then reads
 * the saved workbook back so sheetColumn can pick out cells.
 */
#include "pagecheck.h"

#include "dispatch/report.h"
#include "reportcheck.h"
#include "widgets/krselectedtimeperiod.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QtTest>

void setPeriod(QWidget* page, const QDateTime& start, const QDateTime& end)
{
    auto* selector = page->findChild<KRSelectedTimePeriod*>();
    // QVERIFY returns from this void function when the page has no selector, leaving the period
    // unchanged.
    QVERIFY(selector);
    selector->periodComboBox->setCurrentIndex(selector->periodComboBox->count() - 1);
    selector->startEdit->setDateTime(start);
    selector->endEdit->setDateTime(end);
}

QStringList columnTexts(const QAbstractItemModel* model, int column)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->data(model->index(row, column)).toString();
    return texts;
}

QStringList titles(const QAbstractItemModel* model)
{
    QStringList texts;
    for (int column = 0; column < model->columnCount(); ++column)
        texts << model->headerData(column, Qt::Horizontal).toString();
    return texts;
}

QJsonObject exportPage(Report* page, const QString& path)
{
    ModalAnswers user({path});
    page->report();
    // Exactly one box mentioning path is expected. A missing note or any extra box yields an empty
    // object.
    if (user.boxTexts.size() != 1 || !user.boxTexts.first().contains(path)) {
        qWarning() << "export told" << user.boxTexts;
        return QJsonObject();
    }
    return readWorkbook(path);
}

QStringList sheetColumn(const QJsonObject& book, const QString& letter, int first, int count)
{
    QStringList texts;
    // Sheet rows are 1-based: first=3, count=2 reads letter+"3" and letter+"4", such as B3 and B4.
    for (int row = first; row < first + count; ++row)
        texts << cellText(book, letter + QString::number(row));
    return texts;
}
