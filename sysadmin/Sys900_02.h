// The token picker of a numbering rule.
#pragma once

#include <QtWidgets/QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

class TSys900_02Form : public QDialog
{
    Q_OBJECT

public:
    explicit TSys900_02Form(QWidget *parent = nullptr);

    QLineEdit *Edit1;          // the rule
    QTableWidget *dxDBGrid1;   // token and description
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;

    // Appends the token of `row` to the rule (a double click does this).
    void appendToken(int row);
};
