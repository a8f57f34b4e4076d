/*
 * Builds the about box: an icon, the version read from a bundled INI resource, and the build date
 * and time taken from the compiler's __DATE__ and __TIME__ texts, shown as day.month.year and
 * hours:minutes:seconds; OK closes it.
 */
#include "app/kraboutdialog.h"

#include "ui_kraboutdialog.h"

#include <QIcon>
#include <QLocale>
#include <QPixmap>
#include <QSettings>

QDateTime buildDateTime(const QString& date, const QString& time)
{
    QString dayPadded = date;
    // The compiler pads a one-digit day with a blank, which leaves two blanks after the month;
    // turning them into " 0" gives the two digits that the "dd" format expects.
    dayPadded.replace(QStringLiteral("  "), QStringLiteral(" 0"));
    // An English locale reads the month abbreviation whatever the user's locale is.
    return QDateTime(QLocale(QLocale::English).toDate(dayPadded, QStringLiteral("MMM dd yyyy")),
                     QTime::fromString(time, QStringLiteral("hh:mm:ss")));
}

KRAboutDialog::KRAboutDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , ui(new Ui_KRAboutDialog)
{
    ui->setupUi(this);
    setWindowIcon(QIcon());
    ui->imageLabel->setPixmap(QIcon(QStringLiteral(":/resources/images/Meter.ico")).pixmap(32, 32));

    const QSettings versionFile(QStringLiteral(":/resources/Configuration/Korvane.ini"), QSettings::IniFormat);
    // When the resource or its Version key is missing, the given fallback text is shown.
    const QString version = versionFile.value(QStringLiteral("Version"), QStringLiteral("3.1.1")).toString();
    // Static, so the texts are parsed only once in the process.
    static const QDateTime built = buildDateTime(QStringLiteral(__DATE__), QStringLiteral(__TIME__));
    ui->versionInfoLabel->setText(tr("Версия %1 (%2 %3)")
                                      .arg(version, built.date().toString(QStringLiteral("dd.MM.yyyy")),
                                           built.time().toString(QStringLiteral("hh:mm:ss"))));

    connect(ui->okPushButton, &QPushButton::clicked, this, &QDialog::close);
}

KRAboutDialog::~KRAboutDialog()
{
    delete ui;
}
