#pragma once

#include <QPlainTextEdit>

// The exchange log: one time-stamped line per frame text; the document's maximum block count is
// its line limit, the oldest line going first.
class KRLogWidget : public QPlainTextEdit
{
    Q_OBJECT

public:
    enum TypeInformation { NoDirection = 0, Transmitted = 1, Received = 2 };

    explicit KRLogWidget(QWidget* parent = nullptr);

    QSize sizeHint() const override;

public slots:
    void addRow(const QString& text, KRLogWidget::TypeInformation type);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};
