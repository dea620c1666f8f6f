// The alert wizard: name, tables and condition, recipients, message,
// summary; saves one definition with its recipients.
#pragma once

#include "sysadmin/AlertRules.h"

#include <QtWidgets/QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

class TSys910_02Form : public QDialog
{
    Q_OBJECT

public:
    // `definitionId` 0 creates a new definition.
    explicit TSys910_02Form(qint64 definitionId, QWidget *parent = nullptr);

    QStackedWidget *PageControl1;
    QLineEdit *edtAlterName;
    QTableWidget *dbgConditions;   // tick, table code, caption
    QLineEdit *edtCond;
    QPlainTextEdit *RichEdit1;     // condition, shown form
    QListWidget *lbFields;
    QLineEdit *edtReceive;
    QTableWidget *dbgUser;
    QLineEdit *edtShowMsg;
    QTableWidget *dbgFields;
    QLabel *lblSummary;
    QPushButton *bbtnBack, *bbtnNext, *bbtnExit;

    int page() const;
    // Checks the page being left and moves on (saves on the last page).
    // False when the page is kept.
    bool bbtnNextClick();
    void bbtnBackClick();
    // The table list: (code, caption) pairs; the type-4 texts at creation.
    void setTables(const QList<std::pair<QString, QString>> &tables);
    // Ticks a table of the list by code.
    void setTableTicked(const QString &code, bool ticked);
    // The definition as edited so far; its id after saving.
    ck::AlertDefinition &definition() { return m_def; }
    const QList<ck::AlertField> &fields() const { return m_fields; }
    // Recipient flags as the grid's check boxes set them.
    void setRecipientFlag(int row, int column, bool on);
    void editSendTime(int row);

private:
    void rebuildFields();
    void showRecipients();
    QString tickedTables() const;
    void goTo(int page);

    ck::AlertDefinition m_def;
    QList<ck::AlertField> m_fields;
};
