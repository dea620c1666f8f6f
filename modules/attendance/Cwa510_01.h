// TCwa510_01Form: imports a time-recorder file into the punches (CWA510).
// The layout boxes start from the stored layout ("CWA0007") and may be
// changed for this import only. The file is read on a thread of its own
// with a connection of its own, under a wait form with a Cancel button, and
// goes in one transaction that is kept only when every record was good: bad records are listed with their record and
// line number and nothing is imported; Cancel imports nothing; punches
// stored already are skipped, and the closing message gives both counts.
#pragma once

#include "CwaImport.h"

#include "corekit/ui/Bas100_01.h"

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TCwa510_01Form : public TBas100_01Form
{
    Q_OBJECT

public:
    explicit TCwa510_01Form(QWidget *parent = nullptr);

    QLineEdit *edtLength;
    QLineEdit *edtWidths;
    QLineEdit *edtCard;
    QLineEdit *edtDate;
    QLineEdit *edtHour;
    QLineEdit *edtMinute;
    QLineEdit *edtInOut;
    QComboBox *cbClock;
    QProgressBar *ProgressBar1;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;

    void SetInterface() override;
    // Checks the layout, asks for a file and imports it.
    void bbtnOkClick();
    // Checks the layout and imports `path`; true when imported (the
    // dialog is then closed).
    bool importFile(const QString &path);

private:
    // The layout checked; false (message shown) when it has a problem.
    bool checkLayout();
    // Imports on a worker while the window answers (neither the slices nor
    // the commit of millions of rows hold it); Cancel stops the worker,
    // which then writes nothing.
    cwa::ImportResult importOnWorker(const QString &path, const cwa::RecordLayout &layout);
};
