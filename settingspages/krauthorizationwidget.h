#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;

// A new password typed twice, never echoed; optionally a live line saying whether the two match.
class KRAuthorizationWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QString passwordLabel READ passwordLabelText WRITE setPasswordLabel)
    Q_PROPERTY(QString confirmLabel READ confirmLabelText WRITE setConfirmLabel)
    Q_PROPERTY(bool check READ isCheck WRITE setCheck)

public:
    explicit KRAuthorizationWidget(QWidget* parent = nullptr);

    QString title() const;
    QString passwordLabelText() const;
    QString confirmLabelText() const;
    bool isCheck() const;
    void setCheck(bool on);
    // 1: the two texts differ; 2: both hold the same text; 0: both empty.
    int CheckingChanges() const;
    void clearPasswords();

    QLabel* titleLabel = nullptr;
    QLabel* passwordLabel = nullptr;
    QLineEdit* passwordEdit = nullptr;
    QLabel* confirmLabel = nullptr;
    QLineEdit* confirmEdit = nullptr;
    QLabel* blankLabel = nullptr;
    QLabel* matchLabel = nullptr;

public slots:
    void setTitle(QString text);
    void setPasswordLabel(QString text);
    void setConfirmLabel(QString text);
    QString setPassword();
    QString setConfirm();

protected slots:
    void highLightConfirmLineEdit();

private:
    QFrame* frame = nullptr;
    bool check = false;
};
