// The grid print dialog: prints a grid or a data set as it is shown (the
// visible columns, their captions, widths and footers, the band row above
// the captions on every page) under a title, with preview, printer and PDF.
//
//     ck::TVePrintForm form(this);
//     form.setTitle(windowTitle());
//     form.OpenPrint(ADOQuery1);      // or OpenPrint(ck::gridContent(view))
//     form.exec();
#pragma once

#include "corekit/report/GridContent.h"

#include <QtWidgets/QDialog>

#include <memory>

class QCheckBox;
class QLineEdit;

namespace ck {

class DataSet;
class Report;
class ReportPreview;

class TVePrintForm : public QDialog
{
    Q_OBJECT

public:
    explicit TVePrintForm(QWidget *parent = nullptr);
    ~TVePrintForm() override;

    void setTitle(const QString &title);
    QString title() const;
    // The visible fields of `dataSet` in their order.
    void OpenPrint(const DataSet &dataSet);
    void OpenPrint(const GridContent &content);

    // Builds the report again from the content, title and orientation.
    void rebuild();
    Report &report() const;
    ReportPreview *preview() const { return m_preview; }
    bool savePdf(const QString &path);

private:
    GridContent m_content;
    std::unique_ptr<Report> m_report;
    std::unique_ptr<DataSet> m_rows;
    QLineEdit *m_title;
    QCheckBox *m_landscape;
    ReportPreview *m_preview;
};

} // namespace ck
