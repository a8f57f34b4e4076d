#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;
class QPushButton;

// The log dock's title bar: its title, a button that floats or docks the dock and a close button.
class KRDockTitleBar : public QWidget
{
    Q_OBJECT

public:
    explicit KRDockTitleBar(QWidget* parent);

public slots:
    void onFixButton();
    void levelChanged(bool topLevel);

private:
    QPixmap maximizePixmap;
    QPixmap closePixmap;
    QPixmap normalPixmap;
    QLabel* title;
    QPushButton* fixButton;
    QPushButton* closeButton;
};
