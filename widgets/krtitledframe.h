#pragma once

class QFrame;
class QLabel;
class QVBoxLayout;
class QWidget;

// The sunken frame with a centred title that the labelled input widgets share. The frame fills the
// owner; its column holds the title and whatever the widget adds below it.
struct KRTitledFrame
{
    enum TitleStyle {
        Compact,  // title at least 22 px high, a 2 px gap under it, 5 px under the column
        Spacious  // title 24 px high, 9 px under the column
    };

    QFrame* frame = nullptr;
    QVBoxLayout* column = nullptr;
    QLabel* title = nullptr;

    static KRTitledFrame build(QWidget* owner, TitleStyle style);
    // Adds a row that keeps the widget at its size in the middle of the frame.
    void addCentred(QWidget* widget) const;
    // Adds a row of a label (at least 100 px) and its field (at least 120 px), inset 9 px.
    void addLabelled(QLabel* label, QWidget* field) const;
    // The fixed gap that closes a compact column.
    void addGap() const;
};
