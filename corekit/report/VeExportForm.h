// The export dialog: the user ticks the fields of a data set to export and
// writes them to an .xlsx file. The ticks are kept per program code.
//
//     ck::TVeExportForm form(QApplication::activeWindow());
//     form.GetDataFields("TAS510", ADOQuery1);
//     form.exec();
#pragma once

#include "corekit/ui/BrowseGrid.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

class QAbstractItemView;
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
    // When a grid shows `dataSet` (`view`, else the one found by
    // ck::gridViewOf), the list follows the grid: its shown columns in its
    // order with its captions, and the file carries its band row over the
    // ticked columns.
    void GetDataFields(const QString &programCode, DataSet &dataSet, const QAbstractItemView *view = nullptr);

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
    QList<GridBand> m_bands;
    QListWidget *m_list;
    QLineEdit *m_file;
};

} // namespace ck
