#pragma once

#include <QList>
#include <QTabBar>

// A tab bar whose captions can be marked: a tab whose page holds changes the meter does not hold
// shows its caption bold, as a changed value shows on the settings pages. Each tab is sized for its
// caption in bold, so that marking moves no tab. It draws no base line, as a tab widget's own bar.
class KRMarkedTabBar : public QTabBar
{
    Q_OBJECT

public:
    explicit KRMarkedTabBar(QWidget* parent = nullptr);

    void setMarked(int index, bool marked);
    bool isMarked(int index) const;

protected:
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;

private:
    QFont markedFont() const;
    void drawTab(QPainter& painter, int index) const;

    QList<bool> marks;
};
