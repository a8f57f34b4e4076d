#pragma once

#include <QMessageBox>

// The program's message box: its own Russian title and coloured 32 x 32 picture per kind of
// message. Callers build it on the stack, set the text, exec() it and read the pressed button.
class KRMessageBox : public QMessageBox
{
    Q_OBJECT

public:
    // A non-empty title replaces the kind's title; the kind's picture stays. NoIcon, and any
    // value that is not a kind, gives an empty title and no picture.
    KRMessageBox(QMessageBox::Icon kind, const QString& title, const QString& text,
                 QMessageBox::StandardButtons buttons, QWidget* parent, Qt::WindowFlags flags);
    // Without flags: a dialog window with a title bar and a close button only.
    KRMessageBox(QMessageBox::Icon kind, QMessageBox::StandardButtons buttons, QWidget* parent,
                 Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                                         | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
};
