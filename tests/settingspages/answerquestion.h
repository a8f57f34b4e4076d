#pragma once

#include <QMessageBox>
#include <QString>

#include <memory>

// Answers the next modal question of a page with button and remembers its text, standing in for
// the user while the page's exec() runs.
class AnswerQuestion
{
public:
    explicit AnswerQuestion(QMessageBox::StandardButton answer);

    // The text of the question answered, empty while none was asked.
    QString text() const;
    bool defaultWasNo() const;

    struct State;

private:
    std::shared_ptr<State> state;
};
