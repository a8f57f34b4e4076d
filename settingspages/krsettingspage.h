#pragma once

#include "dispatch/unwrittenedits.h"
#include "dispatch/writereport.h"

#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <QVariant>

#include <functional>

class AbstractResult;
class KRGroupWidget;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QWidget;

// What every settings page repeats: its scrolling frame and look, who may edit, the bold mark of a
// changed value and the Yes/No question before anything acts on the meter at once.
namespace KRSettingsPage {

// Only the configurator edits; every other level reads.
constexpr int configuratorLevel = 48;
bool editable(int accessLevel);

// The page's own style sheet: framed boxes, grey titles, borderless labels.
QString styleSheet();
// The style of the title label alone, for widgets that carry it themselves.
QString titleStyleSheet();

// Builds the page's frame: a frameless resizable "scrollArea" whose "scrollAreaWidgetContents" holds
// content in its top left corner, and the page's style sheet. Scrolling lays the page out anew so
// that the framed boxes repaint cleanly.
void buildFrame(QWidget* page, const QString& objectName, QLayout* content);

// A titled box of the given fixed size over one page that holds content; the page's window title
// is the box's header.
KRGroupWidget* group(const QString& name, const QString& pageName, const QString& title, QSize size,
                     QLayout* content);
// The fixed sizes were drawn for one font; in a larger one a box grows just enough that no label,
// check box or field of it is cut, also once marked bold as changed. A box large enough keeps its size.
void fitToContents(QWidget* box);
// The same for a panel drawn in a framed box of its own, once its texts are set.
void fitPanel(QWidget* panel);
// The boxes of one column share one width, that of the widest.
void alignWidths(const QList<QWidget*>& boxes);
// One row of a form grid: a label 22 high beside its field. Returns the label.
QLabel* addRow(QGridLayout* grid, int row, const QString& labelName, const QString& text, QWidget* field);
// A read-only line edit of the usual 160 x 22.
QLineEdit* readOnlyField(const QString& name);

// Bold while the value differs from what the meter gave, medium otherwise (not the usual normal).
void markChanged(QWidget* widget, bool changed);
bool sameValue(double a, double b, int digits = 4);
// An editor clamps a value read outside its range; while the user leaves it as shown, the value the
// meter gave is the one to write back, not the clamped one.
double unlessTouched(double edited, double shown, double read, int digits = 4);

// Reading is always offered, writing only once the page has shown a reading that ran to its end: a
// reading stopped half way, or one still arriving, leaves fields the meter never gave, and a write
// from them would change what the user never saw.
class ReadGate
{
public:
    void take(bool decodedReading) { decoded = decoded || decodedReading; }
    // The page's values no longer stand for the meter: writing waits for the next reading.
    void close() { decoded = false; }
    bool offers(int mode) const { return mode == 0 || (mode == 1 && decoded); }

private:
    bool decoded = false;
};

// A field the meter did not give shows no value, the same way on every page: a text or number field
// is empty, a list has nothing chosen, a check box is partly ticked, and a status line reads
// "не прочитано" without colour.
QString unreadText();
void showUnread(QWidget* field);
// A flag as read: a box that was partly ticked as unread becomes a plain two-state box again.
void showFlag(QCheckBox* box, bool on);
// What a write carries for a flag: a box still partly ticked keeps the value last read.
bool flagOf(const QCheckBox* box, bool read);

// The page's fields by the meter attribute each one writes. A write that could not be seen through
// (the meter did not answer, or the request never left) brings the meter's values like any other
// result; the fields it left to the user then get back the value the user typed, shown as a change
// against the meter's value, so that the same write can be made again. They stay the user's until a
// reading or a write replaces them; after a reconnect, the page's first reading keeps them too.
class UnsavedEdits
{
public:
    // typed: the field's value as it stands; retype: shows such a value as the user's change.
    using Typed = std::function<QVariant()>;
    using Retype = std::function<void(const QVariant&)>;
    void add(const QString& logicalName, int attribute, Typed typed, Retype retype);

    // The user's values that the result's write left unstored, taken before the result is shown.
    class Kept
    {
    public:
        // Puts them back over the meter's values the page has just shown.
        void restore() const;

    private:
        friend class UnsavedEdits;
        QList<QPair<Retype, QVariant>> values;
    };
    // `wholeReading`: the result ends a reading that ran to its end.
    Kept keep(const AbstractResult* result, bool wholeReading);

    // Fields a write left to the user are on the page.
    bool pending() const { return !left.isEmpty(); }
    // The meter is back: its next reading, each part of it up to the whole, keeps the fields left to
    // the user over its values.
    void resume() { resuming = pending(); }

private:
    struct Field
    {
        QString logicalName;
        int attribute;
        Typed typed;
        Retype retype;
    };
    QList<Field> fields;
    WriteReport left;
    bool resuming = false;
};

// A page that writes what the user edits: it offers Write once a whole reading has reached it, and keeps
// the edits a cut write left unwritten until the same meter is back.
class EditingPage : public UnwrittenEdits
{
public:
    bool holdsUnwrittenEdits() const override { return unsaved.pending(); }
    void resumeAfterReconnect() override;

protected:
    // What each result does first: Write opens on a reading that ran to its end, and the fields left
    // to the user are kept.
    UnsavedEdits::Kept takeResult(const AbstractResult* result, bool wholeReading);

    ReadGate readGate;
    UnsavedEdits unsaved;
};

// Below the configurator level a check box keeps its state but ignores the user.
void setCheckBoxReadOnly(QCheckBox* box, bool readOnly);

// Asks before an action that changes the meter at once; No is the default and the only safe answer.
bool confirm(QWidget* parent, const QString& text);
// Tells the user why the page made no task.
void warn(QWidget* parent, const QString& text);
// Advises the user before the page goes on.
void inform(QWidget* parent, const QString& text);
// Tells the user what a finished write did, in a box over the page's window that deletes itself. It
// is not waited for: results come from the dispatcher, which must not be held up by the user.
void announce(QWidget* parent, const QString& text);

template <class Result>
const Result* resultOf(AbstractResult* result)
{
    return dynamic_cast<const Result*>(result);
}

}  // namespace KRSettingsPage
