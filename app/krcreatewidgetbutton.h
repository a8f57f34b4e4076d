#pragma once

#include <QPushButton>

class AbstractTask;
class KRAbstractAdditionalSettings;

// A navigation-tree button that builds its page. The settings pointer may be null and is not owned;
// the page returned by createWidget() belongs to the caller.
class KRAbstractButton : public QPushButton
{
    Q_OBJECT

public:
    KRAbstractButton(QWidget* parent, KRAbstractAdditionalSettings* settings);
    ~KRAbstractButton() override;

    virtual QWidget* createWidget() = 0;
    // The caption by which the page's tab is titled and found again.
    virtual QString buttonName() = 0;

signals:
    void pressedButton(KRAbstractButton* button);
    void task(AbstractTask* task);

protected:
    KRAbstractAdditionalSettings* settings;
};
