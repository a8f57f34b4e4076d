/*
 * Plays the user for the next modal QMessageBox: the constructor starts polling every 10 ms, for
 * up to 500 retries, for an active modal message box. When one is found it records the box's text
 * and whether No was its default, then clicks the chosen button. The state sits behind a
 * shared_ptr that each timer lambda holds, so the lambdas can still write it after the
 * AnswerQuestion itself is gone.
 */
#include "answerquestion.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <memory>

struct AnswerQuestion::State
{
    QString text;
    bool defaultNo = false;
};

namespace {

void answerWhenShown(std::shared_ptr<AnswerQuestion::State> state, QMessageBox::StandardButton answer, int tries);

}

AnswerQuestion::AnswerQuestion(QMessageBox::StandardButton answer) : state(std::make_shared<State>())
{
    answerWhenShown(state, answer, 500);
}

QString AnswerQuestion::text() const
{
    return state->text;
}

bool AnswerQuestion::defaultWasNo() const
{
    return state->defaultNo;
}

namespace {

void answerWhenShown(std::shared_ptr<AnswerQuestion::State> state, QMessageBox::StandardButton answer, int tries)
{
    QTimer::singleShot(10, [state, answer, tries] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            if (tries > 0)
                answerWhenShown(state, answer, tries - 1);
            return;
        }
        state->text = box->text();
        // The default button is cast to QAbstractButton so it can be compared with the No button's
        // pointer; when No is missing or not the default this gives false.
        state->defaultNo = static_cast<QAbstractButton*>(box->defaultButton()) == box->button(QMessageBox::No);
        box->button(answer)->click();
    });
}

}  // namespace
