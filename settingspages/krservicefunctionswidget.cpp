/*
 * Offers the switch out of factory mode. Mode 0 of task() makes a read task. Its result, passed to
 * setResult(), enables the label and button only while factoryMode is set. A press asks Yes/No,
 * and on Yes the mode 1 write task is sent through signalRessetTask.
 */
#include "settingspages/krservicefunctionswidget.h"

#include "dispatch/abstracttask.h"
#include "meter-settings/ressetfactorymoderesult.h"
#include "settingspages/krsettingspage.h"
#include "widgets/krgroupwidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

KRServiceFunctionsWidget::KRServiceFunctionsWidget(QWidget* parent) : QWidget(parent)
{
    auto* group = new KRGroupWidget();
    group->setObjectName(QStringLiteral("serviceFunctions"));
    group->setFixedSize(335, 72);
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("page"));
    page->setWindowTitle(tr("Сервисные функции"));
    auto* row = new QGridLayout(page);
    label = new QLabel(tr("Переход в \"нормальный\" режим"), page);
    label->setObjectName(QStringLiteral("label"));
    pbRessetFactoryMode = new QPushButton(tr("Перейти"), page);
    pbRessetFactoryMode->setObjectName(QStringLiteral("pbRessetFactoryMode"));
    pbRessetFactoryMode->setFixedSize(80, 26);
    row->addWidget(label, 0, 0);
    row->addWidget(pbRessetFactoryMode, 0, 1);
    group->addPage(page);
    KRSettingsPage::fitToContents(group);
    auto* content = new QGridLayout();
    content->addWidget(group, 0, 0);
    KRSettingsPage::buildFrame(this, QStringLiteral("KRServiceFunctionsWidget"), content);

    // Nothing is known about the meter's mode until the first answer.
    label->setEnabled(false);
    pbRessetFactoryMode->setEnabled(false);
    connect(pbRessetFactoryMode, &QPushButton::clicked, this, &KRServiceFunctionsWidget::pressedRessetButton);
}

KRServiceFunctionsWidget::~KRServiceFunctionsWidget() = default;

void KRServiceFunctionsWidget::setResult(AbstractResult* result)
{
    // A result of any other type gives null here and leaves the controls as they are.
    const auto* mode = KRSettingsPage::resultOf<RessetFactoryModeResult>(result);
    if (!mode)
        return;
    label->setEnabled(mode->factoryMode);
    pbRessetFactoryMode->setEnabled(mode->factoryMode);
}

AbstractTask* KRServiceFunctionsWidget::task(int mode)
{
    currentTaskClear();
    // Any other mode leaves currentTask null after the clear, so null is returned.
    if (mode == 0)
        currentTask = new ServiceFunctionsTask();
    else if (mode == 1)
        currentTask = new ServiceFunctionsTaskWrite();
    return currentTask;
}

bool KRServiceFunctionsWidget::enableTask(int mode)
{
    // Only reading is offered to the caller; the write leaves only through the button.
    return mode == 0;
}

void KRServiceFunctionsWidget::pressedRessetButton()
{
    // Dropped first so that a No leaves no task behind; task(1) clears again before making the
    // write.
    currentTaskClear();
    if (KRSettingsPage::confirm(this, tr("Вы уверены,что хотите выполнить переход в \"нормальный\" режим?")))
        emit signalRessetTask(task(1));
}
