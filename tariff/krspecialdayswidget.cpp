#include "tariff/krspecialdayswidget.h"

#include "tariff/krspecialdaystablewidget.h"
#include "tariff/scheduleeditorcontrols.h"
#include "tariff/specialdaysxmliostream.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using scheduleeditor::toolButton;

// Builds the special-days page as a group box that holds the table and a column of four tool
// buttons. File input and output go through `stream`, which starts as a SpecialDaysXmlIOStream and
// can be swapped with setIOStream. openFile replaces the table's rows only after a read succeeds,
// and saveFile writes the rows in the order they were added. Each dataChange from the table makes
// currentSpecialDays emit specialDaysChanged with the whole list. The day ids coming in on
// dailyScheduleChanged are handed to the table signal to signal.
KRSpecialDaysWidget::KRSpecialDaysWidget(QWidget* parent)
    : QWidget(parent), stream(std::make_unique<SpecialDaysXmlIOStream>())
{
    // The group title and the button tool tips go through tr, so they can be translated.
    auto* group = new QGroupBox(tr("Особые дни"), this);
    openButton = toolButton(QStringLiteral(":/resources/images/Open.png"), tr("Открыть расписание особых дней"), group);
    saveButton = toolButton(QStringLiteral(":/resources/images/Save.png"), tr("Сохранить расписание особых дней"), group);
    specialDaysTable = new KRSpecialDaysTableWidget(group);
    addButton = toolButton(QStringLiteral(":/resources/images/Plus.png"), tr("Добавить элемент"), group);
    removeButton = toolButton(QStringLiteral(":/resources/images/Minus.png"), tr("Удалить элемент"), group);

    auto* buttons = new QVBoxLayout;
    // The buttons stack in the order add, remove, open, save, and the stretch below keeps them at
    // the top of the group.
    for (QPushButton* button : {addButton, removeButton, openButton, saveButton})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(specialDaysTable);
    groupLayout->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);

    connect(openButton, &QPushButton::clicked, this, &KRSpecialDaysWidget::open);
    connect(saveButton, &QPushButton::clicked, this, &KRSpecialDaysWidget::save);
    // Connecting a signal to a signal passes the id list straight on to the table, which refreshes
    // its combo box and resets day ids that are gone.
    connect(this, &KRSpecialDaysWidget::dailyScheduleChanged, specialDaysTable,
            &KRSpecialDaysTableWidget::dailyScheduleChanged);
    connect(addButton, &QPushButton::clicked, specialDaysTable, &KRSpecialDaysTableWidget::addRow);
    connect(removeButton, &QPushButton::clicked, specialDaysTable, &KRSpecialDaysTableWidget::removeRow);
    // Each change the table reports is answered with the complete list, not with the changed row.
    connect(specialDaysTable, &KRSpecialDaysTableWidget::dataChange, this, &KRSpecialDaysWidget::currentSpecialDays);
}

KRSpecialDaysWidget::~KRSpecialDaysWidget() = default;

void KRSpecialDaysWidget::setReadOnly(bool readOnly)
{
    specialDaysTable->setReadOnly(readOnly);
    // Opening a file would replace the list, so it is editing too.
    for (QPushButton* button : {openButton, saveButton, addButton, removeButton})
        button->setEnabled(!readOnly);
}

void KRSpecialDaysWidget::setIOStream(SpecialDaysAbstractIOStream* newStream)
{
    // reset deletes the stream replaced; with null the current stream stays.
    if (newStream)
        stream.reset(newStream);
}

void KRSpecialDaysWidget::setSpecialDays(const QList<SpecialDay>& days)
{
    // Clearing first means the table afterwards holds exactly `days`.
    specialDaysTable->clear();
    specialDaysTable->insertRows(days);
}

void KRSpecialDaysWidget::currentSpecialDays()
{
    emit specialDaysChanged(specialDaysTable->specialDays());
}

bool KRSpecialDaysWidget::openFile(const QString& path, QString& error)
{
    QList<SpecialDay> days;
    // The stream fills `error` on failure; the table is left untouched because nothing is replaced
    // until the read succeeds.
    if (!stream->read(path, days, error))
        return false;
    setSpecialDays(days);
    return true;
}

bool KRSpecialDaysWidget::saveFile(const QString& path, QString& error)
{
    // The rows go out in the order they were added, not in the sorted order on screen.
    return stream->write(path, specialDaysTable->specialDays(), error);
}

void KRSpecialDaysWidget::open()
{
    // The dialog helper asks for a path and calls openFile with it; its error text is what the
    // user is shown.
    scheduleeditor::openWithDialog(this, [this](const QString& path, QString& error) { return openFile(path, error); });
}

void KRSpecialDaysWidget::save()
{
    // Same pattern as open, with saveFile doing the writing.
    scheduleeditor::saveWithDialog(this, [this](const QString& path, QString& error) { return saveFile(path, error); });
}
