/*
 * Builds a framed panel holding a title, a password field, a confirmation field and, below them, a
 * row whose right label reports whether the two match. setCheck shows or hides that row and
 * connects or disconnects both fields' textChanged to highLightConfirmLineEdit, which colours the
 * match label and the confirmation border. The owner reads the outcome through CheckingChanges and
 * the two text getters; the labels and fields are public members, so a page can restyle them.
 */
#include "settingspages/krauthorizationwidget.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Shared sizing for both captions, so the two rows line up.
QLabel* fieldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setMinimumSize(100, 22);
    label->setMaximumHeight(24);
    return label;
}

// Password echo mode keeps both fields from showing what is typed.
QLineEdit* passwordField(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMinimumSize(120, 22);
    edit->setMaximumHeight(24);
    return edit;
}

}  // namespace

KRAuthorizationWidget::KRAuthorizationWidget(QWidget* parent) : QWidget(parent)
{
    frame = new QFrame(this);
    frame->setFrameStyle(QFrame::StyledPanel);
    frame->setLineWidth(1);
    frame->setMinimumSize(250, 95);
    frame->setMaximumSize(350, 100);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    titleLabel = new QLabel(frame);
    titleLabel->setObjectName(QStringLiteral("title"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    titleLabel->setFixedHeight(24);
    passwordLabel = fieldLabel(tr("Пароль"), frame);
    passwordEdit = passwordField(frame);
    confirmLabel = fieldLabel(tr("Подтверждение"), frame);
    confirmEdit = passwordField(frame);
    blankLabel = new QLabel(frame);
    blankLabel->setFixedHeight(12);
    matchLabel = new QLabel(frame);
    matchLabel->setFixedHeight(12);

    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 9);
    column->addWidget(titleLabel);
    auto* rows = new QGridLayout();
    rows->setContentsMargins(9, 0, 9, 0);
    rows->addWidget(passwordLabel, 0, 0);
    rows->addWidget(passwordEdit, 0, 1);
    rows->addWidget(confirmLabel, 1, 0);
    rows->addWidget(confirmEdit, 1, 1);
    rows->addWidget(blankLabel, 2, 0);
    rows->addWidget(matchLabel, 2, 1);
    column->addLayout(rows);

    check = true;
    // Runs the full off path: hides the match row and sets the frame's maximum height to 95;
    // disconnecting fields never connected does nothing.
    setCheck(false);
}

QString KRAuthorizationWidget::title() const { return titleLabel->text(); }
QString KRAuthorizationWidget::passwordLabelText() const { return passwordLabel->text(); }
QString KRAuthorizationWidget::confirmLabelText() const { return confirmLabel->text(); }
bool KRAuthorizationWidget::isCheck() const { return check; }

void KRAuthorizationWidget::setCheck(bool on)
{
    check = on;
    blankLabel->setVisible(on);
    matchLabel->setVisible(on);
    if (on) {
        // UniqueConnection keeps a second setCheck(true) from connecting the slot again, which
        // would run it twice per keystroke.
        connect(confirmEdit, &QLineEdit::textChanged, this, &KRAuthorizationWidget::highLightConfirmLineEdit,
                Qt::UniqueConnection);
        connect(passwordEdit, &QLineEdit::textChanged, this, &KRAuthorizationWidget::highLightConfirmLineEdit,
                Qt::UniqueConnection);
    } else {
        disconnect(confirmEdit, &QLineEdit::textChanged, this, &KRAuthorizationWidget::highLightConfirmLineEdit);
        disconnect(passwordEdit, &QLineEdit::textChanged, this, &KRAuthorizationWidget::highLightConfirmLineEdit);
    }
    // The frame gets 10 more pixels while the match row is shown; its minimum stays 95 from the
    // constructor.
    frame->setMaximumHeight(on ? 105 : 95);
}

int KRAuthorizationWidget::CheckingChanges() const
{
    // Differing texts give 1 even when one field is empty: "abc" and "" give 1. Equal texts give 0
    // when empty and 2 otherwise.
    if (passwordEdit->text() != confirmEdit->text())
        return 1;
    return confirmEdit->text().isEmpty() ? 0 : 2;
}

void KRAuthorizationWidget::clearPasswords()
{
    // With check on, clearing emits textChanged, but the slot returns at the empty confirmation,
    // so the last colour and message stay.
    passwordEdit->clear();
    confirmEdit->clear();
}

void KRAuthorizationWidget::setTitle(QString text) { titleLabel->setText(text); }
void KRAuthorizationWidget::setPasswordLabel(QString text) { passwordLabel->setText(text); }
void KRAuthorizationWidget::setConfirmLabel(QString text) { confirmLabel->setText(text); }
// Returns the field's current text; nothing is set.
QString KRAuthorizationWidget::setPassword() { return passwordEdit->text(); }
QString KRAuthorizationWidget::setConfirm() { return confirmEdit->text(); }

void KRAuthorizationWidget::highLightConfirmLineEdit()
{
    // While the confirmation is empty, the previous colour and message are kept.
    if (confirmEdit->text().isEmpty())
        return;
    const bool same = confirmEdit->text() == passwordEdit->text();
    // The same colour goes on the message and on the confirmation border: green on a match, red
    // otherwise.
    const QString colour = same ? QStringLiteral("#32CD32") : QStringLiteral("#FF2400");
    matchLabel->setText(same ? tr("Пароли совпадают.") : tr("Пароли не совпадают."));
    matchLabel->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    confirmEdit->setStyleSheet(QStringLiteral("border-style: solid; border-width: 1px; border-color: %1;").arg(colour));
}
