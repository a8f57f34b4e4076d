/*
 * Picks a title and a 32 x 32 resource picture for the message kind. After the base constructor it
 * sets that picture as the box's icon, a transparent 14 x 14 window icon, the window flags and the
 * title. The second constructor passes an empty title and text, so its box shows the kind's own
 * title.
 */
#include "widgets/krmessagebox.h"

#include <QIcon>
#include <QPixmap>

KRMessageBox::KRMessageBox(QMessageBox::Icon kind, const QString& title, const QString& text,
                           QMessageBox::StandardButtons buttons, QWidget* parent, Qt::WindowFlags flags)
    : QMessageBox(kind, title, text, buttons, parent, flags)
{
    QString kindTitle;
    QString picture;
    switch (kind) {
    case QMessageBox::Information:
        kindTitle = tr("Информация");
        picture = QStringLiteral(":/resources/images/32x32/InformationColorA.png");
        break;
    case QMessageBox::Warning:
        kindTitle = tr("Предупреждение");
        picture = QStringLiteral(":/resources/images/32x32/WarningColorA.png");
        break;
    case QMessageBox::Critical:
        kindTitle = tr("Ошибка");
        picture = QStringLiteral(":/resources/images/32x32/ErrorColorA.png");
        break;
    case QMessageBox::Question:
        kindTitle = tr("Подтверждение");
        picture = QStringLiteral(":/resources/images/32x32/ConfirmColorA.png");
        break;
    default:
        break;
    }

    // An empty pixmap also removes the toolkit's standard icon of the kind.
    setIconPixmap(picture.isEmpty() ? QPixmap() : QIcon(picture).pixmap(32, 32, QIcon::Normal, QIcon::Off));

    // A fully transparent window icon keeps the title bar free of the application's icon.
    QPixmap noIcon(14, 14);
    noIcon.fill(Qt::transparent);
    setWindowIcon(QIcon(noIcon));
    // Flags without a window type would turn a box with a parent into a child widget drawn inside it.
    setWindowFlags((flags & Qt::WindowType_Mask) ? flags : flags | Qt::Dialog);
    // An empty caller title falls back to the kind's title, which is itself empty for NoIcon.
    setWindowTitle(title.isEmpty() ? kindTitle : title);
    setText(text);
}

KRMessageBox::KRMessageBox(QMessageBox::Icon kind, QMessageBox::StandardButtons buttons, QWidget* parent,
                           Qt::WindowFlags flags)
    : KRMessageBox(kind, QString(), QString(), buttons, parent, flags)
{
}
