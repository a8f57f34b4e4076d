#include "settingspages/krsettingspage.h"

#include "widgets/krdoublenamedspinboxwidget.h"
#include "widgets/krgroupwidget.h"
#include "widgets/krmessagebox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>

namespace KRSettingsPage {

bool editable(int accessLevel)
{
    return accessLevel == configuratorLevel;
}

QString titleStyleSheet()
{
    return QStringLiteral("QLabel#title{border-style: none; background-color : #E5E4E2; }QLabel{border-style: none; }");
}

QString styleSheet()
{
    return QStringLiteral("QFrame{border-style: solid; border-width: 1px; border-radius: 2px; border-color: #D1D1D1; }")
           + titleStyleSheet();
}

void buildFrame(QWidget* page, const QString& objectName, QLayout* content)
{
    page->setObjectName(objectName);
    page->setWindowTitle(QStringLiteral("Form"));
    auto* pageLayout = new QGridLayout(page);
    auto* scrollArea = new QScrollArea(page);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidgetResizable(true);
    auto* contents = new QWidget();
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto* grid = new QGridLayout(contents);
    grid->addLayout(content, 0, 0);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
    scrollArea->setWidget(contents);
    pageLayout->addWidget(scrollArea, 0, 0);
    page->setStyleSheet(styleSheet());
    QObject::connect(scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, page, [page](int) {
        page->resize(page->width() - 1, page->height());
        page->resize(page->width() + 1, page->height());
    });
}

KRGroupWidget* group(const QString& name, const QString& pageName, const QString& title, QSize size,
                     QLayout* content)
{
    auto* page = new QWidget();
    page->setObjectName(pageName);
    page->setWindowTitle(title);
    page->setLayout(content);
    auto* box = new KRGroupWidget();
    box->setObjectName(name);
    box->setFixedSize(size);
    box->addPage(page);
    return box;
}

QLabel* addRow(QGridLayout* grid, int row, const QString& labelName, const QString& text, QWidget* field)
{
    auto* label = new QLabel(text);
    label->setObjectName(labelName);
    label->setFixedHeight(22);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    return label;
}

QLineEdit* readOnlyField(const QString& name)
{
    auto* field = new QLineEdit();
    field->setObjectName(name);
    field->setReadOnly(true);
    field->setFixedSize(160, 22);
    return field;
}

void markChanged(QWidget* widget, bool changed)
{
    QFont font = widget->font();
    font.setWeight(changed ? QFont::Bold : QFont::Medium);
    widget->setFont(font);
}

bool sameValue(double a, double b, int digits)
{
    return compare(a, b, static_cast<unsigned char>(digits));
}

double unlessTouched(double edited, double shown, double read, int digits)
{
    return sameValue(edited, shown, digits) ? read : edited;
}

void setCheckBoxReadOnly(QCheckBox* box, bool readOnly)
{
    box->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
    box->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
}

namespace {

constexpr Qt::WindowFlags dialogFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                                        | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint;

void tell(QWidget* parent, QMessageBox::Icon kind, const QString& text)
{
    KRMessageBox box(kind, QMessageBox::Ok, parent, dialogFlags);
    box.setText(text);
    box.exec();
}

}  // namespace

void warn(QWidget* parent, const QString& text)
{
    tell(parent, QMessageBox::Warning, text);
}

void inform(QWidget* parent, const QString& text)
{
    tell(parent, QMessageBox::Information, text);
}

bool confirm(QWidget* parent, const QString& text)
{
    KRMessageBox box(QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, parent, dialogFlags);
    box.setText(text);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace KRSettingsPage
