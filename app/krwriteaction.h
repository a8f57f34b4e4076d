/*
 * Declares the write action, built with its icon and caption.
 */
#pragma once

#include <QAction>

class KRWriteAction : public QAction
{
    Q_OBJECT

public:
    explicit KRWriteAction(QWidget* parent);
};
