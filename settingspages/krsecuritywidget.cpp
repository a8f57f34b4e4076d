/*
 * Takes new low-level and high-level passwords from two authorization panels and turns them into
 * one write task. task() checks each panel's CheckingChanges() in turn. It refuses with a warning
 * on a mismatch (1) or when neither panel changed (0). Otherwise it fills the SecurityWriteTask
 * kept in currentTask with both password pairs. A zero-delay timer then runs forgetPasswords(),
 * which empties both panels and the task.
 */
#include "settingspages/krsecuritywidget.h"

#include "meter-settings/securitywritetask.h"
#include "settingspages/krauthorizationwidget.h"
#include "settingspages/krsettingspage.h"

#include <QTimer>
#include <QVBoxLayout>

KRSecurityWidget::KRSecurityWidget(QWidget* parent) : QWidget(parent)
{
    llsAuthorizationWidget = new KRAuthorizationWidget();
    llsAuthorizationWidget->setObjectName(QStringLiteral("llsAuthorizationWidget"));
    llsAuthorizationWidget->setTitle(tr("Пароль низкого уровня доступа (\"Считыватель\")"));
    llsAuthorizationWidget->setPasswordLabel(tr("Новый пароль"));
    llsAuthorizationWidget->setConfirmLabel(tr("Подтверждение пароля"));
    hlsAuthorizationWidget = new KRAuthorizationWidget();
    hlsAuthorizationWidget->setObjectName(QStringLiteral("hlsAuthorizationWidget"));
    hlsAuthorizationWidget->setMinimumWidth(320);
    hlsAuthorizationWidget->setTitle(tr("Пароль высокого уровня доступа (\"Конфигуратор\")"));
    hlsAuthorizationWidget->setPasswordLabel(tr("Новый пароль"));
    hlsAuthorizationWidget->setConfirmLabel(tr("Подтверждение пароля"));
    // Fitted after the titles and labels are set, because the widths depend on those texts.
    KRSettingsPage::fitPanel(llsAuthorizationWidget);
    KRSettingsPage::fitPanel(hlsAuthorizationWidget);
    auto* column = new QVBoxLayout();
    column->setContentsMargins(5, 5, 5, 5);
    column->addWidget(llsAuthorizationWidget);
    column->addWidget(hlsAuthorizationWidget);
    KRSettingsPage::buildFrame(this, QStringLiteral("KRSecurityWidget"), column);
}

KRSecurityWidget::~KRSecurityWidget() = default;

AbstractTask* KRSecurityWidget::task(int mode)
{
    // The low panel is checked first, so its mismatch is reported even when the high panel also
    // has one.
    const int low = llsAuthorizationWidget->CheckingChanges();
    if (low == 1) {
        KRSettingsPage::warn(this, tr("Пароли низкого уровня не совпадают!"));
        return nullptr;
    }
    const int high = hlsAuthorizationWidget->CheckingChanges();
    if (high == 1) {
        KRSettingsPage::warn(this, tr("Пароли высокого уровня не совпадают!"));
        return nullptr;
    }
    if (low == 0 && high == 0) {
        KRSettingsPage::warn(this, tr("Не было внесено изменений в параметры"));
        return nullptr;
    }
    // The warnings above come before this check, so they show for any mode.
    if (mode != 1)
        return nullptr;
    // Made here once and refilled with the new passwords on each later call.
    if (!currentTask)
        currentTask = new SecurityWriteTask();
    auto* write = static_cast<SecurityWriteTask*>(currentTask);
    write->llsPassword = llsAuthorizationWidget->setPassword();
    write->llsConfirmation = llsAuthorizationWidget->setConfirm();
    write->hlsPassword = hlsAuthorizationWidget->setPassword();
    write->hlsConfirmation = hlsAuthorizationWidget->setConfirm();
    // The receiver takes the task within this call; once control is back, no copy is kept here.
    QTimer::singleShot(0, this, &KRSecurityWidget::forgetPasswords);
    return currentTask;
}

bool KRSecurityWidget::enableTask(int mode)
{
    // Only writing is offered; the page never reads.
    return mode == 1;
}

void KRSecurityWidget::forgetPasswords()
{
    llsAuthorizationWidget->clearPasswords();
    hlsAuthorizationWidget->clearPasswords();
    if (currentTask)
        currentTask->clear();
}
