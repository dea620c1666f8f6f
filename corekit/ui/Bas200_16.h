// TBas200_16Form: the one-record dialog. The module form opens its record
// query (ADOQuery1), sets FMode ("ADD" for a new record, "UPD" for an
// existing one), locates the row and calls ADOQuery1AfterScroll(), which
// shows the row through GetDataInfo ("UPD") or prepares an empty entry
// through InsertInit ("ADD"). bbtnOk runs, in one transaction,
// TableBeforePost, the post and TableAfterPost, then closes with OK and asks
// the caller to query again; a refusal (ck::Abort after a message) or a
// database error keeps the dialog open with everything as typed.
//
// Controls bound with addEditRow() are shown and written by the base: its
// TableBeforePost checks required controls, appends ("ADD") or edits ("UPD")
// the row and writes them. A form that writes the row itself binds nothing.
#pragma once

#include "corekit/data/Query.h"
#include "corekit/ui/Bas100_01.h"

#include <optional>

class QFormLayout;
class QLabel;
class QPushButton;

namespace ck {

class TBas200_16Form : public TBas100_01Form
{
    Q_OBJECT

public:
    TBas200_16Form(const QString &programCode, QWidget *parent = nullptr);
    ~TBas200_16Form() override;

    Query ADOQuery1;
    QWidget *Panel1;             // the record's controls
    QFormLayout *EditLayout;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;
    QString FMode;               // "ADD" or "UPD"

    QLabel *addEditRow(const QString &textId, QWidget *editor, const QString &field = QString(),
                       bool required = false);
    QWidget *editorOf(const QString &field) const;

    void SetInterface() override;
    virtual void GetDataInfo();
    virtual void SetEmptyInit();
    virtual void InsertInit();
    virtual void TableBeforePost();
    virtual void TableAfterPost();

    // Shows the located row ("UPD") or an empty entry ("ADD").
    void ADOQuery1AfterScroll();
    // Saves and closes; false when the save was refused or failed.
    bool bbtnOkClick();

private:
    struct Binding
    {
        QWidget *editor;
        QString field;
        bool required;
        QLabel *label;
    };
    QList<Binding> m_bindings;
};

} // namespace ck

using ck::TBas200_16Form;
