// The export dialog: the user ticks the fields of a data set to export and
// writes them to an .xlsx file. The ticks are kept per program code.
//
//     ck::TVeExportForm form(QApplication::activeWindow());
//     form.GetDataFields("TAS510", ADOQuery1);
//     form.exec();
#pragma once

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace ck {

class DataSet;

class TVeExportForm : public QDialog
{
    Q_OBJECT

public:
    explicit TVeExportForm(QWidget *parent = nullptr);
    ~TVeExportForm() override;

    // Lists the visible fields of `dataSet` (captions = display labels),
    // ticked as the user left them last time for this program code (all at
    // first); the file name defaults to "<code>.xlsx" in the home folder.
    void GetDataFields(const QString &programCode, DataSet &dataSet);

    QStringList checkedFields() const;
    void setCheckedFields(const QStringList &fields);
    QString fileName() const;
    void setFileName(const QString &path);

    // Writes the file with the ticked fields; false (dialog stays) on "no
    // field ticked" (CKR00001108) or a write failure.
    bool exportFile();

    QListWidget *fieldList() const { return m_list; }

private:
    QString m_program;
    QPointer<DataSet> m_dataSet;
    QListWidget *m_list;
    QLineEdit *m_file;
};

} // namespace ck
